#pragma once

#include "base/Uuid.h"
#include "editor/model/EditorSelection.h"
#include "editorui/model/TimelineGeometry.h"

#include <optional>
#include <string>
#include <vector>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// One block drawn on a lane, in output seconds and lane-area x.
struct LaneBlock {
    // Cut and split markers and the path's rests take part only in the keyboard's walk; their
    // lanes draw them themselves.
    enum class Kind { segment, zoom, typing, suggestion, hide, section, cut, split, rest };
    Kind kind = Kind::zoom;
    int lane = clipLane;
    Uuid id;
    // Recording seconds as stored, and where they are drawn.
    double sourceStart = 0;
    double sourceEnd = 0;
    double start = 0;
    double end = 0;
    double left = 0;
    double right = 0;
    bool selected = false;
    // Drawn paler (a hidden webcam section).
    bool faint = false;
    // A zoom block touching the one before or after it.
    bool joinedBefore = false;
    bool joinedAfter = false;
    // Label forms, longest first; the first that fits is shown.
    std::vector<std::string> labels;
    // Where the label goes when not across the whole block (a clip segment's label keeps clear
    // of cut markers), lane-area x.
    std::optional<std::pair<double, double>> labelSpan;
    // Tooltip sentence; empty for none.
    std::string help;

    double width() const { return right - left; }
};

// Smallest width a block is drawn at, so even a very short one can be seen and grabbed.
inline constexpr double kMinBlockWidth = 12;
// A clip segment is never drawn narrower than this.
inline constexpr double kMinSegmentWidth = 6;

// The blocks of every shown lane that lie at least partly in the visible stretch
// [0, areaWidth] of the lane area, each lane left to right.
std::vector<LaneBlock> laneBlocks(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                                  double areaWidth);

// The block under a lane-area point, the topmost when several overlap.
std::optional<LaneBlock> blockAt(const std::vector<LaneBlock>& blocks, const LaneSet& set, double x, double y);

// Which lane (by index) lies at lane-area y; none over the ruler, waveforms, drawer or gaps.
std::optional<int> laneAt(const LaneSet& set, double y);

// The selection that stands for a block (a suggestion has none).
std::optional<editor::EditorSelection> selectionOf(const editor::EditorModel& editor, const LaneBlock& block);

// Every block of the shown lanes in time order (then lane order), however far off screen: what
// the keyboard walks through. `current` is the selected block's position, if any is selected.
struct BlockWalk {
    std::vector<LaneBlock> blocks;
    std::optional<std::size_t> current;
};
BlockWalk blockWalk(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame);

// Short "1.5 s" style text of a length in seconds, for labels and screen readers.
std::string secondsText(double seconds);

} // namespace qc::editorui
