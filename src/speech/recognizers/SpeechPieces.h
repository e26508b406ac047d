#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace qc::speech {

// A stretch of samples [begin, end) that holds speech, with a little of the quiet around it.
struct SpeechPiece {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The narration cut at its pauses, so that each sentence is decoded on its own: 10 ms frames are
// voiced when their loudness (in dB) is above a threshold a third of the way from the quiet floor
// (the 10th percentile) to the speech level (the 90th percentile); a quiet run of at least 0.45 s
// separates two pieces; each piece keeps up to 0.2 s of its pauses on either side; a piece longer
// than 25 s is cut at its quietest frame near the middle. Silence alone (or a level that hardly
// varies) gives one piece over everything that is not silent, or none for pure silence.
// `rate` is the sample rate.
std::vector<SpeechPiece> speechPieces(std::span<const float> samples, int rate);

} // namespace qc::speech
