#pragma once

#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/EditCall.h"
#include "speech/transcript/RecordingTranscript.h"

#include <span>
#include <string>
#include <vector>

namespace qc::agent::editing {

// A cut's edges after a pass that may move them, and what the pass says about it (empty, or
// beginning with a blank).
struct MovedEdges {
    double start = 0;
    double end = 0;
    std::string note;
};

// Moves a cut's edges off the narration: first onto the edges of the microphone's voice, then
// so that no transcript word is cut in part. `others` are the other cuts' spans. Without a
// microphone envelope the edges stay and nothing is said; where the voice runs through the
// whole stretch the edges stay and the note warns of it.
MovedEdges speechSafe(EditCall& call, double start, double end, const std::vector<Span>& others);

// The word pass alone: `start`, `end` as asked, `s`, `e` after the voice pass. Notes about an
// edge replace the earlier notes about that edge. Pure.
Span wordSafe(double start, double end, double s, double e, std::span<const speech::RecordingTranscript::Word> words,
              bool exact, std::vector<std::string>& notes);

} // namespace qc::agent::editing
