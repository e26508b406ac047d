/*
 * Corrects word times against the sound and returns new lists, with the same words in the same
 * order. alignedToVoice shrinks words that last far longer than their text suggests to the part
 * where the voice test answers yes. edged works the other way, widening each word over the loud
 * envelope around it without running back into the word before.
 */
#include "speech/transcript/RecordingTranscript.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>

namespace qc::speech {

namespace {

double characters(const std::string& text)
{
    return double(QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4().size());
}

} // namespace

std::vector<RecordingTranscript::Word> RecordingTranscript::alignedToVoice(std::span<const Word> words,
                                                                           const SpeakingTest& speaking)
{
    constexpr double probe = 0.1;
    constexpr double stride = 0.02;
    std::vector<Word> out(words.begin(), words.end());
    if (!speaking)
        return out;
    for (Word& w : out) {
        const double s = w.start;
        const double e = w.end;
        // Only suspiciously long words are touched: five characters allow 0.09 * 5 + 0.5 = 0.95 s,
        // so a 0.9 s word stays as it is. The first half ensures that at least one probe fits.
        if (!(s < e - probe && 0.09 * characters(w.text) + 0.3 + 0.2 < e - s))
            continue;
        std::optional<double> first;
        for (double f = s;;) {
            if (speaking(f, f + probe)) {
                first = f;
                break;
            }
            f += stride;
            if (!(f < e - probe))
                break;
        }
        // No voice anywhere in the word: its times are kept rather than collapsed.
        if (!first)
            continue;
        const double f = *first;
        double l = e;
        while (f + probe < l) {
            if (speaking(l - probe, l))
                break;
            l -= stride;
        }
        w.start = f;
        // The word keeps at least 0.15 s after its first voice, unless its old end comes sooner;
        // the end never moves later.
        w.end = std::min(e, std::max(f + 0.15, l));
    }
    return out;
}

std::vector<RecordingTranscript::Word> RecordingTranscript::edged(std::span<const Word> words,
                                                                  std::span<const float> envelope, double step)
{
    std::vector<Word> out(words.begin(), words.end());
    if (envelope.empty() || !(step > 0))
        return out;
    std::vector<float> sorted(envelope.begin(), envelope.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t length = envelope.size();
    // With 20 values this picks index 18 of the sorted copy. A level of 0.06 there gives a
    // threshold of 0.01, and the 0.002 floor keeps near silence from counting as loud.
    const float p90 = sorted[std::min(length - 1, std::size_t(std::floor(double(length) * 0.9)))];
    const float threshold = std::max(p90 / 6.0f, 0.002f);
    const double duration = step * double(length);

    // Offsets 0, step, 2 step … up to and including 0.08 s (a hair of slack for the sum's rounding).
    std::vector<double> offsets;
    for (int k = 0; step * k <= 0.08 + 1e-9; ++k)
        offsets.push_back(step * k);
    auto value = [&](double x) -> float {
        const double pos = std::trunc(x / step);
        if (pos < 0 || pos >= double(length))
            return 0.0f; // outside the envelope counts as quiet
        return envelope[std::size_t(pos)];
    };
    // Looks up to 0.08 s further in the direction of travel, so a short dip inside a word does not
    // stop the widening.
    auto loud = [&](double x, int direction) {
        for (double o : offsets)
            if (value(x + direction * o) >= threshold)
                return true;
        return false;
    };

    for (std::size_t i = 0; i < out.size(); ++i) {
        // The previous end is the already widened one, which keeps this word from starting inside
        // its neighbour. The limit on the right is the next word's start as given.
        const double prev = i > 0 ? out[i - 1].end : 0.0;
        const double next = i + 1 < out.size() ? words[i + 1].start : duration;
        double s = out[i].start;
        while (s - step > prev && loud(s - step, -1))
            s -= step;
        double e = out[i].end;
        while (e + step < next && loud(e, +1))
            e += step;
        const double newStart = std::max(prev, s - 0.04);
        double newEnd = std::min(e + 0.04, next);
        // The 0.05 s minimum wins over `next`; the following word then starts no earlier than this
        // end, because it reads it as its `prev`.
        if (newEnd < newStart + 0.05)
            newEnd = newStart + 0.05;
        out[i].start = newStart;
        out[i].end = newEnd;
    }
    return out;
}

} // namespace qc::speech
