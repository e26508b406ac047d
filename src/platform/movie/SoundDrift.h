#pragma once

#include <cstddef>
#include <vector>

namespace qc::movie {

// The sound card's sample clock runs a little fast or slow against the host clock, so pieces of
// sound laid end to end slowly move away from their stamps (about 20 ms in a minute and a half
// on a common card). These take the difference up as it grows, a sample at a time, so the
// track stays within a millisecond or two of the picture without a jump anyone could hear.

// How many samples to add (positive) or take away (negative) from a piece of `frames` samples
// stamped at sample position `start` that would be laid at `placed`: nothing while the two are
// within half a millisecond, otherwise at most one sample per thousand of the piece (at least
// one), towards the stamp.
long long driftCorrection(long long start, long long placed, std::size_t frames, int sampleRate);

// `frames` interleaved frames of `channels` channels stretched or squeezed to `frames + change`
// frames by linear interpolation; `change` is small against `frames`.
std::vector<float> stretched(const float* interleaved, std::size_t frames, int channels, long long change);

} // namespace qc::movie
