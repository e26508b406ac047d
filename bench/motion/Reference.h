#pragma once

#include "motion/path/StraightPath.h"
#include "motion/polish/Circles.h"

#include <span>
#include <vector>

// The two detectors as first written, window by window, kept here only to measure the
// linear versions against and to check that both give the same answers.
namespace qc::bench {

std::vector<CursorPolish::Circle> circlesByFullScan(std::span<const CursorSample> samples, double width, double height);

// The moves of the straight path with the settle scan measuring each run to its end.
std::vector<StraightPath::Move> straightMovesByFullRuns(std::span<const CursorSample> samples,
                                                        std::span<const ClickEvent> clicks, PathPoint screen,
                                                        double deadzone, double settle);

} // namespace qc::bench
