#pragma once

#include "model/package/RecordingProject.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qc::speech::test {

// The sentences espeak-ng reads into the microphone track, with a pause after each.
inline const char* const narrationSentences[] = {
    "Welcome to the demo.",
    "Open the settings menu and choose a new color.",
    "Then press the save button to keep your changes.",
    "That is all for today.",
};

// A recording package whose "mic" track (after a "system" tone) holds espeak-ng reading the
// narration, about 12 s long; none when espeak-ng or ffmpeg fail. `micName` names the second
// sound track in the pointer record.
std::optional<RecordingProject> narratedPackage(const std::filesystem::path& parent, const std::string& micName = "mic");

// The narration as one text, words separated by spaces.
std::string narrationText();

} // namespace qc::speech::test
