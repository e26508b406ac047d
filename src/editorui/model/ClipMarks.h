#pragma once

#include "base/Uuid.h"
#include "editor/model/EditorModel.h"
#include "editorui/model/TimelineGeometry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc::editorui {

// What the clip lane draws over its segments, in lane-area x: the split markers, the markers of
// the cuts inside the edit (head and tail trims have none), the join handles between segments
// and the held stills. Worked out afresh for every paint and every press from the editor, so a
// trim or roll in progress moves them live.
struct SplitMark {
    double time = 0;
    double x = 0;
    bool selected = false;
};
struct CutMark {
    Uuid id;
    // Centre of the 28 pt circle, kept 12 pt inside the lane's ends.
    double x = 0;
    double removed = 0;
    bool selected = false;
};
struct JoinMark {
    // The segment that ends at the join.
    editor::EditorModel::Segment segment;
    double x = 0;
};
// A held still inside one segment's block, and where the hold begins.
struct HeldMark {
    double left = 0;
    double right = 0;
};
struct ClipMarks {
    std::vector<SplitMark> splits;
    std::vector<CutMark> cuts;
    std::vector<JoinMark> joins;
    std::vector<HeldMark> held;
    std::vector<double> holdStarts;
};

// Measures of the marks, in points.
struct ClipMarkMetrics {
    static constexpr double cutHit = 28;
    static constexpr double cutCircle = 18;
    static constexpr double cutInset = 12;
    static constexpr double joinWidth = 8;
    static constexpr double splitWidth = 4;
    static constexpr double splitOverhang = 4;
    // Keep a label this far from a cut marker's centre.
    static constexpr double labelClearance = 4;
};

ClipMarks clipMarks(const editor::EditorModel& editor, const LaneFrame& frame);

// Where segment `index` of `all` is drawn, lane-area x: from its start to its end through the
// display map (so a live trim shows), following a join while it rolls. The block itself keeps a
// 1 pt gap at each end.
struct SegmentSpan {
    double x0 = 0;
    double x1 = 0;
};
SegmentSpan segmentSpan(const editor::EditorModel& editor, const LaneFrame& frame,
                        const std::vector<editor::EditorModel::Segment>& all, std::size_t index);

// The mark under a lane-area point on the clip lane whose top is `laneTop`. Cut markers win
// over join handles, which win over split markers: they are stacked in that order.
struct ClipHit {
    enum class Kind { cut, join, split };
    Kind kind = Kind::cut;
    std::size_t index = 0;
};
std::optional<ClipHit> clipHitAt(const ClipMarks& marks, double laneTop, double x, double y);

// What a click on a join selects: the cut that makes it, else the split at it.
std::optional<editor::EditorSelection> joinSelection(const editor::EditorModel& editor,
                                                     const editor::EditorModel::Segment& before);

// The output stretches in which a held still is shown, through the display map.
std::vector<std::pair<double, double>> heldStretches(const editor::EditorModel& editor);

// The single segment's label: "Clip  m:ss", with "  (recorded m:ss)" once the edit is shorter.
std::string clipLabel(const editor::EditorModel& editor);

// Where a segment's label goes: the widest stretch of a block `width` wide between cut markers
// at the given block x, each blocking 4 pt on both sides. First of equals wins.
std::pair<double, double> widestGap(double width, std::vector<double> markers);

// A segment's length as its label shows it: "12.3s" below a minute, else "m:ss".
std::string clipDuration(double seconds);

// Tooltip of a cut marker, starting with the removed length to one decimal.
std::string cutHelp(double removed);

} // namespace qc::editorui
