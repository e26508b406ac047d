/*
 * Turns a failure's kind into the sentence shown to the user, with the detail filling in a locale
 * or standing as the whole sentence.
 */
#include "speech/transcript/SpeechFailure.h"

namespace qc::speech {

std::string SpeechFailure::description() const
{
    // There is no default case, so a compiler can warn when a new kind lacks its sentence; the
    // return after the switch covers a value outside the enumerators.
    switch (kind) {
    case Kind::unsupportedLanguage:
        // The desktop recogniser hears English only: French comes with the downloaded model.
        if (detail.starts_with("fr"))
            return "Transcribing French needs the French speech model: download it on the Speech page of Quellcast's "
                   "settings, then ask for French again.";
        return "Speech recognition isn't available for " + detail + " on this computer.";
    case Kind::noMicrophone:
        return "This recording has no microphone track.";
    case Kind::unsupportedSystem:
        return "Transcribing needs the speech model, which couldn't be downloaded. Check your connection and try again.";
    case Kind::noAudio:
        return "The microphone track couldn't be read.";
    case Kind::notHosted:
        return "The model isn't available to download right now.";
    case Kind::corrupt:
        return "The downloaded model was damaged. Try again.";
    case Kind::cancelled:
        return "The work was cancelled.";
    case Kind::other:
        return detail;
    }
    return detail;
}

} // namespace qc::speech
