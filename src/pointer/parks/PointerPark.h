#pragma once

#include "motion/path/PathPoint.h"

#include <limits>

namespace qc::pointer {

// A closed span of output seconds; `upper` may be +∞.
struct Window {
    double lower = 0;
    double upper = 0;

    double length() const { return upper - lower; }
    bool operator==(const Window&) const = default;
};

// A stretch of the edited video in which the drawn pointer leaves its path for a fixed place near
// typed text: it glides there during `arrive`, stays, and glides back during `leave`. Positions are
// fractions of the recorded screen, top-left origin.
struct PointerPark {
    Window arrive;
    Window leave;
    PathPoint point;
    // For a carried park: `point` minus the path's position where the arrival ends; (0, 0) else.
    PathPoint offset;
    // Before this output time the pointer is pulled onto `point`; after it the path is carried
    // by `offset`. +∞ holds the pointer on `point`, −∞ carries it all the time.
    double pinnedUntil = std::numeric_limits<double>::infinity();

    bool operator==(const PointerPark&) const = default;
};

} // namespace qc::pointer
