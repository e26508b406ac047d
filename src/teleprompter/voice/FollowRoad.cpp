/*
 * Picks a recogniser from the language and two installation flags; the flags are passed in rather
 * than looked up during the choice, so the result depends on the arguments alone and is either a
 * road or a sentence.
 */
#include "teleprompter/voice/FollowRoad.h"

#include "speech/models/ModelFiles.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "speech/recognizers/SystemRecognizer.h"

namespace qc::teleprompter {

InstalledRecognizers installedRecognizers()
{
    return {speech::SystemRecognizer::supports("en_US"), speech::whisperInstalled()};
}

Result<FollowRoad, std::string> followRoad(PrompterLanguage language, const InstalledRecognizers& installed)
{
    // French is settled first because the English model can't stand in for Whisper here: with
    // flags {true, false} French fails, while English takes pocketsphinx.
    if (language == PrompterLanguage::french) {
        if (installed.whisperModel)
            return FollowRoad::whisper;
        return fail(speech::WhisperRecognizer::notInstalledSentence());
    }
    if (installed.englishSystemModel)
        return FollowRoad::pocketsphinx;
    if (installed.whisperModel)
        return FollowRoad::whisper;
    return fail(std::string("English speech recognition isn't available on this computer. Install the "
                            "pocketsphinx-en-us package, or download French speech recognition (Whisper, which "
                            "also hears English) on the Speech page of Settings, and try again."));
}

std::string whisperLanguage(PrompterLanguage language)
{
    return language == PrompterLanguage::french ? "fr" : "en";
}

} // namespace qc::teleprompter
