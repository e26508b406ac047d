#pragma once

#include "platform/settings/Setting.h"

#include <optional>
#include <string>

namespace qc::speech {

// The user's choice of recogniser: the downloaded ones (Parakeet, and Whisper for French), or
// the system recogniser that comes with the desktop (pocketsphinx, English only).
enum class SpeechEngine { automatic, system };

inline std::optional<SpeechEngine> speechEngineFromRaw(const std::string& raw)
{
    // Exact: "System" is not the system recogniser.
    if (raw == "system")
        return SpeechEngine::system;
    if (raw == "automatic")
        return SpeechEngine::automatic;
    return std::nullopt;
}

inline std::string speechEngineRaw(SpeechEngine engine)
{
    return engine == SpeechEngine::system ? "system" : "automatic";
}

// Written by the settings window's speech page; read here each time it is needed.
inline constexpr EnumSetting<SpeechEngine> speechEngineSetting{"speechEngine", SpeechEngine::automatic,
                                                               speechEngineFromRaw, speechEngineRaw};

// The stored preference: exactly "system" gives `system`, anything else `automatic`. Any thread.
SpeechEngine currentSpeechEngine();

} // namespace qc::speech
