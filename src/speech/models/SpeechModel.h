#pragma once

#include <compare>
#include <optional>
#include <string>

namespace qc::speech {

// One downloadable speech model.
struct SpeechModel {
    enum class Kind { parakeet, whisper, aligner };
    Kind kind = Kind::parakeet;
    std::string language; // an aligner's language code; empty for the recognisers

    static SpeechModel parakeet() { return {Kind::parakeet, {}}; }
    static SpeechModel whisper() { return {Kind::whisper, {}}; }
    static SpeechModel aligner(std::string language) { return {Kind::aligner, std::move(language)}; }

    // "Speech recognition (Parakeet)", "French speech recognition (Whisper)", "Word timing (French)"
    // for exactly "fr", else "Word timing (English)".
    std::string title() const;
    // The download's size as the user is told it: a recogniser's file size from its settings in
    // whole megabytes ("669 MB" for Parakeet's 668,757,119 bytes, "574 MB" for Whisper's), "600 MB"
    // for the French aligner, "180 MB" for the others.
    std::string sizeLabel() const;
    // What the model is called in a sentence: "speech", "French speech", "word-timing" (as in
    // "the word-timing model").
    std::string noun() const;
    // Whether the model can be downloaded here: a recogniser whose digest is set, or an aligner
    // with a download base and a plain language code.
    bool isAvailable() const;
    // The owner's file test, read each time.
    bool isInstalled() const;
    // Deletes the model's folder (a failure is ignored) and logs it. An aligner whose code is not
    // a plain language code names no folder, so nothing is deleted.
    void remove() const;

    auto operator<=>(const SpeechModel&) const = default;
    bool operator==(const SpeechModel&) const = default;
};

} // namespace qc::speech
