#pragma once

#include "model/look/CursorSettings.h"

#include <optional>

namespace qc {

// The per-axis damped spring behind a smoothing preset.
struct Spring {
    double stiffness = 0;
    double damping = 0;
};

// None for `off`: the path is the target itself.
std::optional<Spring> spring(SmoothingPreset preset);

} // namespace qc
