#pragma once

#include "editor/model/EditorModel.h"

#include <optional>

namespace qc::editorui {

// The in and out brackets of the shown pointer path on the ruler, in content points from
// output time 0.
struct PathRangeBar {
    static constexpr double grip = 12;

    double lower = 0;
    double upper = 0;
    double inX = 0;
    double outX = 0;
    double total = 0;
    // Left edges of the brackets' grip areas.
    double inBracketX = 0;
    double outBracketX = 0;
    // A range is set (rather than the whole video).
    bool set = false;
};

using PathSpan = editor::EditorModel::Range;

// `live` is the range shown while a bracket is dragged.
PathRangeBar pathRangeBar(const std::optional<PathSpan>& range, const std::optional<PathSpan>& live, double duration,
                          double pps);

// One step of a bracket drag: the time the dragged end goes to (pulled onto the playhead within
// 6 pt) and the range to show meanwhile. `start` is the range when the drag began.
struct BracketStep {
    double time = 0;
    PathSpan live;
};
BracketStep dragBracket(bool leading, const PathSpan& start, const std::optional<PathSpan>& live, double translation,
                        double pps, double playhead, double duration);

} // namespace qc::editorui
