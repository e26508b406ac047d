/*
 * Rounds in units of the step: 7 with step 5 gives 5.
 */
#include "ui-kit/common/Snap.h"

#include <cmath>

namespace qc {

double snapToStep(double value, std::optional<double> step)
{
    // Written as a negation so that a NaN step also leaves the value unchanged.
    if (!step || !(*step > 0)) return value;
    return *step * std::round(value / *step);
}

}  // namespace qc
