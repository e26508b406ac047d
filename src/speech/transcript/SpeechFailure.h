#pragma once

#include <string>

namespace qc::speech {

// Why a transcription or a speech-model download did not end with its result. The first cases
// are the transcript's own errors, the next two the speech models' errors; `cancelled` is a
// stop asked for by the caller; `other` carries the sentence of a file, media or network error
// passed on as it came.
struct SpeechFailure {
    enum class Kind {
        unsupportedLanguage, // payload: the locale asked for, e.g. "fr_CA"; French names the Speech page
        noMicrophone,
        unsupportedSystem,
        noAudio,
        notHosted,
        corrupt,
        cancelled,
        other,
    };

    Kind kind = Kind::other;
    std::string detail; // the locale of unsupportedLanguage, the sentence of `other`

    static SpeechFailure of(Kind kind, std::string detail = {}) { return {kind, std::move(detail)}; }
    static SpeechFailure cancel() { return {Kind::cancelled, {}}; }
    static SpeechFailure otherError(std::string sentence) { return {Kind::other, std::move(sentence)}; }

    // The complete sentence shown to the user.
    std::string description() const;

    bool operator==(const SpeechFailure&) const = default;
};

} // namespace qc::speech
