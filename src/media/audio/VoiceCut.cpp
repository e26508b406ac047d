/*
 * Searches backwards from the latest possible cut for the moment where the voice is quietest on
 * both sides of the jump. The typing edit around the start sets the earliest cut allowed, so that
 * speech is not cut into.
 */
#include "media/audio/VoiceCut.h"

#include <algorithm>
#include <limits>

namespace qc::media {

namespace {

// The mean level over about ±0.12 s around t.
float loudnessAt(const std::vector<float>& e, double t)
{
    const long long n = static_cast<long long>(e.size());
    const long long lo = std::max(0LL, static_cast<long long>((t - 0.12) / 0.02));
    const long long hi = std::min(n - 1, static_cast<long long>((t + 0.12) / 0.02));
    // A moment whose window lies wholly outside the levels counts as silent.
    if (hi < lo)
        return 0;
    float sum = 0;
    for (long long i = lo; i <= hi; ++i)
        sum += e[static_cast<std::size_t>(i)];
    return sum / static_cast<float>(hi - lo + 1);
}

} // namespace

double voiceCut(double start, double end, double length, std::span<const TypingEdit> typingEdits,
                const VoiceEnvelope* envelope)
{
    double floor = 0;
    for (const TypingEdit& edit : typingEdits) {
        if (edit.start - 0.01 <= start && start <= edit.end + 0.01) {
            // With start 10 and speechUntil 10.85, the cut comes no earlier than 1.0 s in. The
            // first edit around the start decides, even if it has no speechUntil.
            if (edit.speechUntil)
                floor = std::min(std::max(*edit.speechUntil + 0.15 - start, 0.0), length);
            break;
        }
    }
    if (!envelope || envelope->levels.empty())
        return length;
    const double lo = std::max(floor, 0.4 * length);
    if (lo > length)
        return length;
    double best = length;
    float bestScore = std::numeric_limits<float>::infinity();
    for (double m = length; m >= lo; m -= 0.04) {
        // Adds the level where the voice stops to the level where it resumes: for 10...20 s,
        // length 4 and m = 3, at 13 s and 19 s. The last term grows to at most 0.006 at 40 % of
        // the length, enough to prefer a later cut among near equals.
        const float score = loudnessAt(envelope->levels, start + m) + loudnessAt(envelope->levels, end - (length - m))
                            + 0.01f * (1.0f - static_cast<float>(m / std::max(length, 0.01)));
        if (score < bestScore) {
            bestScore = score;
            best = m;
        }
    }
    return best;
}

} // namespace qc::media
