#pragma once

#include "model/pointer/CursorSample.h"

#include <span>

namespace qc::agent {

// The pointer's samples, asked how far the pointer went between two moments. A take's samples
// come in time order, which lets each question look only at its own stretch; out-of-order
// samples are still answered right, by reading them all.
class PointerPath {
public:
    explicit PointerPath(std::span<const CursorSample> samples);

    struct Stretch {
        int samples = 0;   // strictly inside
        double length = 0; // the path through them in record order, in 0-1 units
    };
    // The samples with start < t < end.
    Stretch inside(double start, double end) const;

private:
    std::span<const CursorSample> samples_;
    bool ordered_ = true;
};

} // namespace qc::agent
