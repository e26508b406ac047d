#pragma once

#include "base/Result.h"
#include "model/look/ExternalAudio.h"
#include "model/look/SoundStyle.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc {

// The sound side of a recording's edits: track volumes, the voice through typing speed-ups,
// the added sound effects and the external voice.
struct AudioSettings {
    double systemVolume = 1.0;
    double micVolume = 1.0;
    bool muteDuringTypingSpeedUp = true;
    bool continuousVoice = true;
    bool keySounds = false;
    bool clickSounds = false;
    double effectsVolume = 0.6;
    SoundEffects::Style soundStyle = SoundEffects::Style::recorded;
    bool highlightSounds = false;
    std::optional<ExternalAudio> external;

    // Volumes and flags fail the record when mistyped; "soundStyle" and "external" never do
    // (an unreadable external voice is simply absent).
    static Result<AudioSettings, std::string> fromJson(const nlohmann::json& value);
    // Writes "external" only when present.
    nlohmann::json toJson() const;

    bool operator==(const AudioSettings&) const = default;
};

} // namespace qc
