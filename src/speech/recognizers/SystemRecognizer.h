#pragma once

#include "base/Result.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechFailure.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qc::speech {

// The recogniser that comes with the desktop: pocketsphinx with the distribution's US English
// model, on the device, with nothing to download. There is no French model, so French asks
// fail with `unsupportedLanguage`.
class SystemRecognizer {
public:
    SystemRecognizer() = delete;

    // Whether the system recogniser can transcribe the locale ("en_US", "fr_CA", …) here.
    static bool supports(std::string_view locale);

    // The distribution's US English model: its acoustic model folder, general language model
    // and pronunciation dictionary (present when `supports("en_US")`).
    struct EnglishModel {
        std::filesystem::path acoustic;
        std::filesystem::path languageModel;
        std::filesystem::path dictionary;
    };
    static EnglishModel englishModel();

    // The narration (16 kHz mono samples from recording time 0) as sentences of timed words,
    // sorted by start: each stretch of speech between pauses is heard on its own and becomes a
    // sentence, its first word capitalised and a full stop after its last. Fails with `unsupportedLanguage` naming the locale asked for, `cancelled`
    // when `control` is cancelled (checked every half second of audio), or `other` when the
    // recogniser cannot start. Slow: a worker thread.
    static Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> transcribe(
        std::span<const float> samples, std::string_view locale, const SpeechControl* control = nullptr);
};

} // namespace qc::speech
