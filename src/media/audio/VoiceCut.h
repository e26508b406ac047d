#pragma once

#include "model/typing/TypingEdit.h"

#include <span>
#include <vector>

namespace qc::media {

// The voice's loudness over recording time: one RMS level per `step` seconds.
struct VoiceEnvelope {
    std::vector<float> levels;
    double step = 0.02;
};

// Where a continuous voice jumps ahead inside sped-up typing: for a stretch of voice that must
// fill `length` output seconds while covering recording seconds start...end, the seconds of
// voice to play from `start` before jumping to end − (length − result). Picks the quietest
// moment, no earlier than 0.15 s after the typing edit's `speechUntil` and than 40 % of the
// length, favouring later cuts; without an envelope the voice plays on (returns `length`).
double voiceCut(double start, double end, double length, std::span<const TypingEdit> typingEdits,
                const VoiceEnvelope* envelope);

} // namespace qc::media
