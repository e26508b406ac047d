#pragma once

#include "model/package/RecordingProject.h"

#include <optional>
#include <string>
#include <vector>

namespace qc::agent {

// The narration's transcript as the package stores it in "transcript.cast", read only for the
// reports: sentences with their words, in recording seconds.
struct StoredTranscript {
    static constexpr int currentVersion = 9;

    struct Word {
        std::string text;
        double start = 0;
        double end = 0;
    };
    struct Segment {
        double start = 0;
        double end = 0;
        std::string text;
        std::vector<Word> words;
    };

    int version = currentVersion;
    std::string language; // "en" or "fr"
    std::vector<Segment> segments;
    std::optional<bool> aligned;
    std::optional<std::string> engine;
};

// The recording's transcript, or none when "transcript.cast" is missing, unreadable, not a
// transcript or of another version than the current one.
std::optional<StoredTranscript> storedTranscript(const RecordingProject& project);

} // namespace qc::agent
