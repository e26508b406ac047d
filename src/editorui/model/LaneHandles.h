#pragma once

#include "base/Uuid.h"
#include "editorui/model/TimelineGeometry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The handle on the join of two touching zoom blocks, sized by the transition it stands for,
// lane-area x; the bottom 3 pt of the lane stay free.
struct TransitionMark {
    // The later of the two blocks.
    Uuid id;
    // Output time of the join, and of the transition's two ends.
    double seam = 0;
    double from = 0;
    double to = 0;
    double left = 0;
    double width = 0;
    // Empty when the handle is too narrow for it.
    std::string label;

    static constexpr double height = 12;
    static constexpr double minWidth = 14;
    static constexpr double labelFrom = 46;
    // Top of the handle below the lane's top.
    static constexpr double offset = TimelineMetrics::laneHeight - height - 3;
};
std::vector<TransitionMark> transitionMarks(const editor::EditorModel& editor, const LaneFrame& frame);

// A transition drag: its length when it began and which way lengthens it (+1 when the drag
// began right of the join).
struct TransitionDrag {
    double ease = 0;
    double side = 1;
};
TransitionDrag beginTransition(const TransitionMark& mark, double zoomEase, double startTime);
// The length after a drag of `dx` points: each end moves by half the change, under 0.04 s it
// becomes a cut (0), and it never exceeds `limit` or 2 s.
double transitionLength(const TransitionDrag& drag, double dx, double pps, double limit);

// The webcam lane's footage span in output seconds: where the webcam clip lies, else the whole
// edited video.
std::pair<double, double> footageSpan(const editor::EditorModel& editor);

// The handle on a boundary between webcam sections that lies strictly inside the footage.
struct CameraCutMark {
    Uuid id;
    // Centre, lane-area x; the handle is 10 pt wide.
    double x = 0;
    bool hard = false;

    static constexpr double width = 10;
};
std::vector<CameraCutMark> cameraCutMarks(const editor::EditorModel& editor, const LaneFrame& frame);

} // namespace qc::editorui
