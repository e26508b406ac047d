/*
 * Connects the recogniser interface to the recognisers and model files on this machine.
 * InstalledRecognizers forwards each call and keeps no state, and installedNarrationRecognizers()
 * hands out its one instance. frenchIfReady() is built on the interface's own virtual methods, so
 * another implementation gets it without writing it again.
 */
#include "speech/pipeline/NarrationRecognizers.h"

#include "speech/models/ModelFiles.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "speech/recognizers/SystemRecognizer.h"

namespace qc::speech {

namespace {

class InstalledRecognizers final : public NarrationRecognizers {
public:
    bool systemInstalled() const override { return systemRecognizerInstalled(); }
    // The namespace is needed: without it the name would find this method itself, and the call
    // would never end.
    bool parakeetInstalled() const override { return speech::parakeetInstalled(); }
    bool whisperInstalled() const override { return speech::whisperInstalled(); }

    Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(
        std::span<const float> samples, std::string_view locale, const SpeechControl* control) const override
    {
        return SystemRecognizer::transcribe(samples, locale, control);
    }

    Result<std::vector<RecordingTranscript::Word>, SpeechFailure> parakeet(
        std::span<const float> samples, const SpeechControl* control) const override
    {
        // The model's path is asked for at each call and not kept.
        return ParakeetRecognizer::words(parakeetModelFile(), samples, control);
    }

    Result<std::vector<RecordingTranscript::Word>, SpeechFailure> whisper(
        std::span<const float> samples, const std::string& language, const SpeechControl* control) const override
    {
        return WhisperRecognizer::words(whisperModelFile(), samples, language, control);
    }

    Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float> samples,
                                                                    const SpeechControl* control) const override
    {
        // Uses the same model file as whisper(), so whisperInstalled() should be checked first.
        return WhisperRecognizer::heardLanguage(whisperModelFile(), samples, control);
    }
};

} // namespace

std::optional<std::vector<RecordingTranscript::Word>> NarrationRecognizers::frenchIfReady(
    std::span<const float> samples, const SpeechControl* control) const
{
    // Asked first, so the model file isn't used when it isn't there.
    if (!whisperInstalled())
        return std::nullopt;
    auto words = whisper(samples, "fr", control);
    // The reason is dropped, a cancel included, so a caller that must tell them apart has to look
    // at the control. An empty list differs from none: Whisper ran and heard no words.
    if (!words)
        return std::nullopt;
    return std::move(*words);
}

const NarrationRecognizers& installedNarrationRecognizers()
{
    // Made on the first call, once even if two threads arrive together; the reference stays valid
    // until the process exits.
    static const InstalledRecognizers recognizers; // holds nothing: the models are read where they are kept
    return recognizers;
}

} // namespace qc::speech
