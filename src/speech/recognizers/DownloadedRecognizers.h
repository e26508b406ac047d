#pragma once

#include "base/Result.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/SpeechFailure.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qc::speech {

// How one Whisper run listens.
struct WhisperRequest {
    std::string language;
    // Text the model takes as said just before the sound, so that it expects those words; empty
    // for none.
    std::string prompt;
    // Live listening: one greedy pass without retries at higher temperatures and without a log
    // line per run, as a quick answer matters more there than the best one.
    bool live = false;
};

// The French recogniser: whisper.cpp running the downloaded Whisper model. The model is loaded
// on first use and kept for the life of the process (loading it takes seconds); each run makes
// and frees its own decoding state, so separate runs share the one model.
class WhisperRecognizer {
public:
    WhisperRecognizer() = delete;

    // The words heard in 16 kHz mono samples, with times in seconds from the first sample.
    // `model` is the installed model file (the caller checks that it is installed). Fails with
    // `cancelled` when `control` is cancelled (the library is stopped mid-run), or `other` with a
    // sentence saying what to do when the model is missing or cannot be loaded, or the run fails.
    // Slow: a worker thread.
    static Result<std::vector<RecordingTranscript::Word>, SpeechFailure> words(
        const std::filesystem::path& model, std::span<const float> samples, const std::string& language,
        const SpeechControl* control = nullptr);
    static Result<std::vector<RecordingTranscript::Word>, SpeechFailure> words(
        const std::filesystem::path& model, std::span<const float> samples, const WhisperRequest& request,
        const SpeechControl* control = nullptr);

    static std::string notInstalledSentence();
    static std::string damagedSentence();
};

// The multilingual recogniser: whisper.cpp's Parakeet runner with the downloaded Parakeet model,
// kept loaded like Whisper's. The model finds the language itself.
class ParakeetRecognizer {
public:
    ParakeetRecognizer() = delete;

    // As WhisperRecognizer::words. Words the model is unsure of are dropped (and counted in the log).
    static Result<std::vector<RecordingTranscript::Word>, SpeechFailure> words(
        const std::filesystem::path& model, std::span<const float> samples, const SpeechControl* control = nullptr);

    static std::string notInstalledSentence();
};

} // namespace qc::speech
