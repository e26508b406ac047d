#pragma once

#include "zoom/camera/Camera.h"

#include <vector>

namespace qc {

// Which continuous cut transition a time lies strictly inside, in logarithmic time: the first
// span in the given list with start < t < end, or -1.
class CutIndex {
public:
    CutIndex() = default;
    explicit CutIndex(const std::vector<Camera::Span>& spans);

    int at(double t) const;
    bool empty() const { return bounds_.empty(); }

private:
    std::vector<double> bounds_; // every start and end, sorted, once each
    std::vector<int> atBound_;   // first span strictly around bounds_[m]
    std::vector<int> after_;     // first span holding (bounds_[m], bounds_[m + 1])
};

} // namespace qc
