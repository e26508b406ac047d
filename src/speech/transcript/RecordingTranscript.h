#pragma once

#include "model/package/RecordingProject.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qc::speech {

// Whether the voice is heard between a start and an end time (seconds of recording time).
using SpeakingTest = std::function<bool(double, double)>;

// The transcript of one recording's narration. All times are seconds of recording time (the raw
// take's clock, never the edited output's). Stored as "transcript.cast" in the package, written
// only by the transcription pipeline.
struct RecordingTranscript {
    // One recognised word with the punctuation attached to it.
    struct Word {
        std::string text;
        double start = 0;
        double end = 0;
        bool operator==(const Word&) const = default;
    };

    // One sentence: built segments start at their first word, end at their last word's end and
    // hold the words' texts joined with single spaces.
    struct Segment {
        double start = 0;
        double end = 0;
        std::string text;
        std::vector<Word> words;
        bool operator==(const Segment&) const = default;
    };

    // A stretch a tidy edit would remove. Never stored.
    struct Cleanup {
        enum class Kind { filler, retake };
        Kind kind = Kind::filler;
        double start = 0;
        double end = 0;
        std::string cut;
        std::optional<std::string> kept; // a retake's repeat that stays
        bool operator==(const Cleanup&) const = default;
    };

    static constexpr int currentVersion = 9;

    int version = currentVersion;
    std::string language;          // "en" or "fr"
    std::vector<Segment> segments; // in time order
    std::optional<bool> aligned;   // word times from the word-timing aligner
    std::optional<std::string> engine; // "parakeet", "whisper" or "system"

    bool operator==(const RecordingTranscript&) const = default;

    // ---- The file ----------------------------------------------------------------------------

    static constexpr std::string_view fileName = "transcript.cast";

    // The decoded file of the package, or none: missing, unreadable, not valid JSON, a required
    // key missing or mistyped, or a version other than 9. Never logs. Any thread.
    static std::optional<RecordingTranscript> stored(const RecordingProject& project);
    // The file's language alone, "en" or "fr", whatever its version; none otherwise.
    static std::optional<std::string> storedLanguage(const RecordingProject& project);
    // The compact JSON of the file, and its reader (none on any fault).
    std::string encoded() const;
    static std::optional<RecordingTranscript> decoded(std::string_view text);
    // "fr" when the user's language is French, else "en".
    static std::string systemLanguage();

    // ---- Words -------------------------------------------------------------------------------

    // The word lower-cased and stripped at both ends of punctuation and symbols.
    static std::string wordKey(std::string_view text);
    // The lower-case filler words of a language; English for a language without an entry.
    static const std::set<std::string>& fillers(std::string_view language);

    // The words of all segments, in order.
    std::vector<Word> words() const;
    // The words overlapping from...to (strictly), fillers left out, in order.
    std::vector<Word> wordsSaid(double from, double to) const;
    // When the speech inside from...to ends; none when nothing is said there.
    std::optional<double> speechEnd(double from, double to, const SpeakingTest& speaking = {}) const;
    // The fillers and retakes of the transcript, sorted by start. Pure.
    std::vector<Cleanup> cleanup() const;

    // ---- Building blocks of the pipeline (pure) ------------------------------------------------

    // Groups words into sentences at long pauses and at ".", "?" and "!".
    static std::vector<Segment> sentences(std::span<const Word> words);
    // "en" or "fr" from the words; none for fewer than 3 words.
    static std::optional<std::string> detectLanguage(std::span<const Word> words);
    // Pulls the edges of over-long words onto the stretch where the voice is heard.
    static std::vector<Word> alignedToVoice(std::span<const Word> words, const SpeakingTest& speaking);
    // Moves word edges outward onto the voice of a loudness envelope (one level per `step`).
    static std::vector<Word> edged(std::span<const Word> words, std::span<const float> envelope, double step);
};

} // namespace qc::speech
