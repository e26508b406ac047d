#pragma once

#include "base/Result.h"
#include "speech/transcript/HeardLanguage.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/SpeechFailure.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qc::speech {

// The recognisers a narration can be heard by, and which of them are installed now. The
// pipeline picks among them; each reports its own progress from 0 to 1 to the control.
// Slow operations: a worker thread.
class NarrationRecognizers {
public:
    virtual ~NarrationRecognizers() = default;

    virtual bool systemInstalled() const = 0;
    virtual bool parakeetInstalled() const = 0;
    virtual bool whisperInstalled() const = 0;

    // The system recogniser with a locale ("en_US", "fr_CA").
    virtual Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(
        std::span<const float> samples, std::string_view locale, const SpeechControl* control) const = 0;
    // Parakeet, which finds the language itself.
    virtual Result<std::vector<RecordingTranscript::Word>, SpeechFailure> parakeet(
        std::span<const float> samples, const SpeechControl* control) const = 0;
    // Whisper in the given language ("fr").
    virtual Result<std::vector<RecordingTranscript::Word>, SpeechFailure> whisper(
        std::span<const float> samples, const std::string& language, const SpeechControl* control) const = 0;

    // The narration's language as Whisper hears it in the sound (its model must be installed);
    // none when it hears no speech it takes for English or French.
    virtual Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float> samples,
                                                                            const SpeechControl* control) const = 0;

    // The words a French-only recogniser hears, for mending English-looking stretches of French:
    // Whisper held to French, when its model is installed; otherwise, or when it fails or is
    // cancelled, none.
    virtual std::optional<std::vector<RecordingTranscript::Word>> frenchIfReady(std::span<const float> samples,
                                                                               const SpeechControl* control) const;
};

// pocketsphinx, and whisper.cpp with the downloaded models, as installed now.
const NarrationRecognizers& installedNarrationRecognizers();

} // namespace qc::speech
