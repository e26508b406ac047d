/*
 * Maps each smoothing preset to spring constants, stiffness before damping; `off` and values
 * outside the enumerators give no spring.
 */
#include "motion/path/Spring.h"

namespace qc {

std::optional<Spring> spring(SmoothingPreset preset)
{
    switch (preset) {
    case SmoothingPreset::off:
        return std::nullopt;
    case SmoothingPreset::snappy:
        return Spring{400, 40};
    case SmoothingPreset::smooth:
        return Spring{170, 26};
    case SmoothingPreset::slow:
        return Spring{70, 17};
    }
    return std::nullopt;
}

} // namespace qc
