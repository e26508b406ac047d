#pragma once

#include "model/pointer/CursorSample.h"

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qc::CursorPolish {

// One circling gesture of the recorded pointer.
struct Circle {
    double start = 0;  // time of its first sample
    double end = 0;    // time of its last sample
    double x = 0;      // centre, fraction of the screen width
    double y = 0;      // centre, fraction of the screen height
    double radius = 0; // mean distance of its samples from the centre, fraction of the screen width
    double loops = 0;  // turns, at least 1.2

    bool operator==(const Circle&) const = default;
};

// The circling gestures in the raw pointer samples (any order), in time order: windows of at
// most 4 s that stay within 12 to 400 points, are round enough, turn at least 1.2 times at
// no more than 2 s a turn and have a mean radius of at least 10 points; two gestures never
// share samples. Linear in the number of samples for a given sample rate. None when `stop`
// is requested before the end.
std::optional<std::vector<Circle>> circles(std::span<const CursorSample> samples, double screenWidth,
                                           double screenHeight, std::stop_token stop = {});

} // namespace qc::CursorPolish
