#pragma once

namespace qc::teleprompter {

// The tuning of the voice-driven motion of the text.
struct VoiceFollowMotion {
    double catchUpTime = 1.0;    // a gap of g words asks for g ÷ this words per second
    double easeTime = 0.15;      // time constant with which the velocity follows the wanted one
    double slowDownTime = 0.5;   // used when the text is slightly ahead of the reader
    double snapAheadWords = 1.5; // ahead by more: a lower velocity is taken at once
    double backUpWords = 2.0;    // ahead by more: the text moves back
    bool snapWhenSilent = false;

    static constexpr VoiceFollowMotion parameters() { return {}; }
};

} // namespace qc::teleprompter
