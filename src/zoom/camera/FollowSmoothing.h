#pragma once

#include <cstddef>
#include <vector>

namespace qc {

// The Gaussian smoothing of the camera's pointer-follow path inside a run: 145 taps, σ = 24
// samples, the window shrinking symmetrically at the run's ends so the first and last samples keep
// their values. Every output is the plain left-to-right sum of its taps, so the result does not
// depend on how the work is batched. `x` and `y` hold `count` samples and are smoothed in place;
// `scratch` is reused working memory.
void smoothFollowPath(double* x, double* y, std::size_t count, std::vector<double>& scratch);

} // namespace qc
