#pragma once

#include "base/Result.h"
#include "teleprompter/script/PrompterLanguage.h"

#include <string>

namespace qc::teleprompter {

// Which recogniser follows the voice: pocketsphinx's live decoder with the script's language
// model (English), or Whisper over a sliding window of the last seconds (French, and English
// where pocketsphinx's English model is not installed).
enum class FollowRoad { pocketsphinx, whisper };

struct InstalledRecognizers {
    bool englishSystemModel = false; // pocketsphinx-en-us
    bool whisperModel = false;       // the downloaded Whisper model
};

// What is installed now (read each time).
InstalledRecognizers installedRecognizers();

// The road for the language with what is installed, or the sentence saying what to install.
Result<FollowRoad, std::string> followRoad(PrompterLanguage language, const InstalledRecognizers& installed);

// Whisper's name for the language ("en", "fr").
std::string whisperLanguage(PrompterLanguage language);

} // namespace qc::teleprompter
