#pragma once

#include <string>

namespace qc::speech {

// The language of a narration's speech as a recogniser hears it in the sound itself, not in
// the words it wrote, told between the two a narration can be in.
struct HeardLanguage {
    // The chance that the speech is French rather than English, 0...1.
    double french = 0;
    // How many seconds of speech it was judged on.
    double seconds = 0;

    // "fr" when French is the likelier, else "en".
    std::string code() const { return french > 0.5 ? "fr" : "en"; }
    double english() const { return 1 - french; }

    bool operator==(const HeardLanguage&) const = default;
};

} // namespace qc::speech
