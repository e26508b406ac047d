#pragma once

#include "base/Result.h"
#include "speech/transcript/HeardLanguage.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/SpeechFailure.h"

#include <filesystem>
#include <optional>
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

    // The language the speech in 16 kHz mono samples is in, as the model hears it in the sound:
    // judged on the first `languageSeconds` of speech (the pauses between stretches shortened),
    // the model's own language detection. None when the samples hold no speech, or speech the
    // model takes for neither English nor French. Fails as `words`. Slow (seconds): a worker
    // thread.
    static Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(
        const std::filesystem::path& model, std::span<const float> samples, const SpeechControl* control = nullptr);
    // As much as the model hears in one window.
    static constexpr double languageSeconds = 30;

    static std::string notInstalledSentence();
    static std::string damagedSentence();
};

// The speech that language detection judges: the stretches of speech from the start, each with
// a little of its pauses, joined until they last `WhisperRecognizer::languageSeconds`.
std::vector<float> languageSample(std::span<const float> samples);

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
