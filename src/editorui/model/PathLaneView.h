#pragma once

#include "base/Uuid.h"
#include "editorui/model/TimelineGeometry.h"
#include "model/path/CursorKeyframe.h"

#include <optional>
#include <string>
#include <vector>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// Which part of a rest a retiming drag moves.
enum class RestPart { start, end, body };

// A running retime: the rest, the part, and the drag's horizontal translation in points.
struct RestDrag {
    Uuid id;
    RestPart part = RestPart::body;
    double dx = 0;
    // Key steps land exactly a frame away; only the pointer snaps to clicks and the playhead.
    bool snap = true;
    bool operator==(const RestDrag&) const = default;
};

// Measures of the path lane, from its top.
struct PathLaneMetrics {
    static constexpr double restY = 16;
    static constexpr double clickY = 62;
    // Distance in points within which a retimed end lands on a click or the playhead.
    static constexpr double snap = 6;
};

// What the path lane shows, lane-area x: every rest the edit keeps (numbered by its place among
// all rests, so a hidden one leaves a gap), the moves between shown rests and the clicks.
struct PathRestMark {
    Uuid id;
    int number = 0;
    double x0 = 0;
    double x1 = 0;
    bool selected = false;
    bool hasClick = false;
    bool pinned = false;
    std::string help;
};
struct PathMoveMark {
    double x0 = 0;
    double x1 = 0;
};
struct PathClickMark {
    double x = 0;
    // The click's recording time, which a click on the mark seeks to.
    double source = 0;
    std::string help;
};
struct PathLaneView {
    std::vector<PathRestMark> rests;
    std::vector<PathMoveMark> moves;
    std::vector<PathClickMark> clicks;
};
PathLaneView pathLaneView(const editor::EditorModel& editor, const LaneFrame& frame,
                          const std::optional<RestDrag>& drag);

// A rest with the running drag applied (unchanged when the drag is on another rest or none).
CursorKeyframe shifted(const editor::EditorModel& editor, double pps, const CursorKeyframe& rest,
                       const std::optional<RestDrag>& drag);
// An output time, or the nearest click's or the playhead's within the snapping distance; on equal
// distance the earlier click wins, and clicks win over the playhead.
double snapped(const editor::EditorModel& editor, double pps, double output);

// What lies under a lane-area point of the path lane whose top is `laneTop`: a rest's end handle
// or body (later rests on top; handles over bodies), or a click mark.
struct PathHit {
    enum class Kind { rest, click };
    Kind kind = Kind::rest;
    std::size_t index = 0;
    RestPart part = RestPart::body;
};
std::optional<PathHit> pathHitAt(const PathLaneView& view, double laneTop, double x, double y);

} // namespace qc::editorui
