#pragma once

#include <optional>

namespace qc {

// `value` as the nearest whole multiple of `step`, measured from zero, halves away from zero;
// unchanged when there is no step (or a step that is not positive).
double snapToStep(double value, std::optional<double> step);

}  // namespace qc
