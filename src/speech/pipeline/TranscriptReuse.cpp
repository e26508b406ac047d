/*
 * Decides which engine suits a language now, whether that language can be transcribed, and whether
 * a stored transcript still holds. The answers follow the engine setting and what is installed at
 * the time of the call, so they can change after a download. cachedTranscript() relies on
 * bestEngine(): a transcript made by another engine than today's choice is not reused.
 */
#include "speech/pipeline/TranscriptReuse.h"

#include "speech/models/ModelFiles.h"
#include "speech/models/SpeechEngine.h"
#include "speech/recognizers/SystemRecognizer.h"

namespace qc::speech {

bool systemRecognizerInstalled()
{
    // English stands for the recogniser as a whole; French is asked for separately, as "fr_CA".
    return SystemRecognizer::supports("en_US");
}

std::string bestEngine(const std::string& language)
{
    if (language == "fr" && currentSpeechEngine() != SpeechEngine::system && whisperInstalled())
        return whisperEngine;
    if (currentSpeechEngine() == SpeechEngine::system && systemRecognizerInstalled())
        return systemEngine;
    // Parakeet is also the answer when neither is installed, so this names the engine to use, not
    // one that is present.
    if (parakeetInstalled() || !systemRecognizerInstalled())
        return parakeetEngine;
    return systemEngine;
}

bool canTranscribe(const std::string& language, const NarrationRecognizers* recognizers)
{
    if (language != "fr")
        return true;
    // Null means the recognisers installed on this machine.
    const NarrationRecognizers& r = recognizers ? *recognizers : installedNarrationRecognizers();
    const bool preferSystem = currentSpeechEngine() == SpeechEngine::system;
    if (!preferSystem && r.whisperInstalled())
        return true;
    // Only here would the system recogniser take the French: it is present, and either preferred
    // or without Parakeet to replace it.
    if (r.systemInstalled() && (preferSystem || !r.parakeetInstalled()))
        return SystemRecognizer::supports("fr_CA");
    // Reached also when nothing is installed, so true doesn't promise that a model is there.
    return true;
}

SpeechFailure untranscribable(const std::string& language, const NarrationRecognizers* recognizers)
{
    const NarrationRecognizers& r = recognizers ? *recognizers : installedNarrationRecognizers();
    // The French model is present but the setting passes it over, so changing the setting helps
    // and the message says how.
    if (language == "fr" && r.whisperInstalled() && currentSpeechEngine() == SpeechEngine::system)
        return SpeechFailure::otherError("French is heard only by the downloaded French model: choose \"Parakeet, and "
                                         "Whisper for French\" on the Speech page of Quellcast's settings, then ask "
                                         "for French again.");
    return SpeechFailure::of(SpeechFailure::Kind::unsupportedLanguage, language == "fr" ? "fr_CA" : "en_US");
}

std::optional<RecordingTranscript> cachedTranscript(const RecordingProject& project,
                                                    const std::optional<std::string>& language)
{
    auto t = RecordingTranscript::stored(project);
    if (!t || t->version != RecordingTranscript::currentVersion)
        return std::nullopt;
    // Without a requested language, the stored one is accepted whatever it is.
    if (language && *language != t->language)
        return std::nullopt;
    // Unaligned words are still reused while their language has no aligner; once it is installed,
    // the transcript is due again. A missing flag counts as unaligned.
    if (!t->aligned.value_or(false) && alignerInstalled(t->language))
        return std::nullopt;
    // A transcript that names no engine counts as the system recogniser's. If Parakeet is
    // installed later and the system one isn't preferred, an English transcript from the system
    // engine no longer matches.
    if (t->engine.value_or(systemEngine) != bestEngine(t->language))
        return std::nullopt;
    return t;
}

} // namespace qc::speech
