#pragma once

#include "media/effects/SoundKind.h"

#include <optional>
#include <vector>

namespace qc::SoundEffects {

// One added sound on the output timeline.
struct Event {
    double time = 0; // output seconds where the sound starts
    Kind kind = Kind::key;
    // Highlights only: the output length of the drag.
    std::optional<double> length;
    // Highlights only: the pointer's speed during the drag, one value per 5 ms of recording
    // time from the press, the largest being 1 (all zeros for a drag that hardly moves).
    std::optional<std::vector<float>> speed;

    bool operator==(const Event&) const = default;
};

} // namespace qc::SoundEffects
