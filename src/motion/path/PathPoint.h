#pragma once

namespace qc {

// A point of a pointer path. In fractions of the recorded screen (top-left origin) unless the
// holder says otherwise (the straight path keeps screen points).
struct PathPoint {
    double x = 0;
    double y = 0;

    bool operator==(const PathPoint&) const = default;
};

} // namespace qc
