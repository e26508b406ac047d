/*
 * Shifts a cut's two edges in two passes, with times in seconds. The first pass turns the loudness
 * levels into loud and quiet frames and looks for a stretch of voice at each edge, moving the edge
 * to just before or just after it. The second pass assigns each transcript word to the cut or to
 * what surrounds it, and corrects the edges the first pass produced. Both passes write into one
 * list of notes, which is joined into the returned text at the end. Words must come in time order.
 */
#include "agent/tools/edit/SpeechSafeEdges.h"

#include "agent/tools/edit/VoiceEnvelopes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qc::agent::editing {
namespace {

using Word = speech::RecordingTranscript::Word;

constexpr std::string_view voiceThroughout =
    " The voice runs right through this stretch: it can't be cut without clipping a word.";

// The loudness levels with the level from which a frame counts as voice: a sixth of the 90th
// percentile, at least 0.002.
class Voice {
public:
    // `levels` must not be empty, since `n - 1` would wrap around, and must outlive this object,
    // which keeps only a reference. With 100 levels the threshold comes from sorted[90]: 0.06
    // there gives 0.01, while 0.006 would give 0.001 and is raised to 0.002.
    explicit Voice(const std::vector<float>& levels) : levels_(levels)
    {
        std::vector<float> sorted(levels.begin(), levels.end());
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const std::size_t at = std::min(n - 1, std::size_t(0.9 * double(n)));
        floor_ = std::max(sorted[at] / 6.0f, 0.002f);
    }

    long count() const { return long(levels_.size()); }
    static long frame(double t) { return long(t / envelopeStep); }
    bool exists(long i) const { return i >= 0 && i < count(); }
    bool loud(long i) const { return exists(i) && levels_[std::size_t(i)] >= floor_; }

    // Voice within two frames of the time.
    bool near(double t) const
    {
        const long i = frame(t);
        for (long k = i - 2; k <= i + 2; ++k)
            if (loud(k))
                return true;
        return false;
    }

    // The stretch of voice at a time, bridging gaps of up to two quiet frames.
    Span run(double t) const
    {
        // The search starts on a loud frame: the one at `t`, or else the earliest loud one within
        // two frames, not the nearest.
        const long n = count();
        const long i = frame(t);
        long c = i;
        if (!loud(i)) {
            for (long k = i - 2; k <= i + 2; ++k)
                if (loud(k)) {
                    c = k;
                    break;
                }
        }
        auto anyLoud = [&](long a, long b) {
            for (long k = a; k <= b; ++k)
                if (loud(k))
                    return true;
            return false;
        };
        // Looking three frames ahead is what bridges two quiet ones: from frame 20, a loud 17 is
        // reached across 18 and 19, but a loud 16 behind three quiet frames is not.
        long lo = c;
        while (lo > 0 && anyLoud(lo - 3, lo - 1))
            --lo;
        long hi = c;
        while (hi < n - 1 && anyLoud(hi + 1, hi + 3))
            ++hi;
        while (lo < hi && !loud(lo))
            ++lo;
        while (hi > lo && !loud(hi))
            --hi;
        // The end is the far side of the last loud frame, hence `hi + 1`: frames 10 to 14 give 10
        // to 15 steps.
        return {double(lo) * envelopeStep, double(hi + 1) * envelopeStep};
    }

private:
    const std::vector<float>& levels_;
    float floor_ = 0.002f;
};

// Keeps one note per edge by matching how notes begin, so every note about an edge has to start
// with "start moved", "start kept", "end moved" or "end kept" to be replaced later.
void replaceNotes(std::vector<std::string>& notes, std::string_view edge, std::string note)
{
    const std::string moved = std::string(edge) + " moved";
    const std::string kept = std::string(edge) + " kept";
    std::erase_if(notes, [&](const std::string& n) { return n.starts_with(moved) || n.starts_with(kept); });
    notes.push_back(std::move(note));
}

bool someWordStartsNear(std::span<const Word> words, double t)
{
    return std::any_of(words.begin(), words.end(), [&](const Word& w) { return std::fabs(w.start - t) < 0.15; });
}

} // namespace

Span wordSafe(double start, double end, double s, double e, std::span<const Word> words, bool exact,
              std::vector<std::string>& notes)
{
    if (words.empty())
        return {s, e};
    // A word belongs to the cut when its middle lies within the asked edges, not the moved ones.
    // For a cut from 2.0, a word at 1.8–2.3 (middle 2.05) is cut and one at 1.6–2.2 (middle 1.9)
    // stays.
    auto middle = [](const Word& w) { return (w.start + w.end) / 2; };
    std::vector<const Word*> inside;
    const Word* before = nullptr;
    const Word* after = nullptr;
    for (const Word& w : words) {
        const double m = middle(w);
        if (m >= start && m <= end)
            inside.push_back(&w);
        if (m < start)
            before = &w;
        if (m > end && !after)
            after = &w;
    }
    if (!inside.empty()) {
        const Word& first = *inside.front();
        // Aims 0.02 s ahead of the first cut word but never into the word before it; -1 stands for
        // no such word. Unless the word times are exact, the start is not pulled back more than
        // 0.6 s from the asked one.
        const double guard = std::max(first.start - 0.02, before ? before->end : -1.0);
        if (s > guard && (guard >= start - 0.6 || exact)) {
            s = std::max(guard, 0.0);
            replaceNotes(notes, "start", "start kept at " + f2(s) + " s so \"" + first.text + "\" is cut");
        }
    }
    if (before) {
        // With inexact word times this only undoes an earlier start than asked: for a start of 2.0
        // and a word ending at 2.1, the limit is 2.0, but 2.1 when exact.
        const double keep = exact ? before->end : std::min(start, before->end);
        if (s < keep - 0.005) {
            s = keep;
            replaceNotes(notes, "start", "start kept at " + f2(keep) + " s so \"" + before->text + "\" stays whole");
        }
    }
    if (!inside.empty()) {
        const Word& last = *inside.back();
        double limit = last.end + 0.02;
        if (after)
            limit = std::min(limit, after->start);
        if (e < limit && (limit <= end + 0.6 || exact)) {
            e = limit;
            replaceNotes(notes, "end", "end kept at " + f2(limit) + " s so \"" + last.text + "\" is cut");
        }
    }
    if (after) {
        const double keep = exact ? after->start : std::max(end, after->start);
        if (e > keep + 0.005) {
            e = keep;
            replaceNotes(notes, "end", "end kept at " + f2(keep) + " s so \"" + after->text + "\" starts whole");
        }
    }
    return {s, e};
}

MovedEdges speechSafe(EditCall& call, double start, double end, const std::vector<Span>& others)
{
    const CursorTrack* track = call.track();
    if (!track)
        return {start, end, ""};
    const auto envelope = voiceEnvelope(call.project(), *track);
    if (!envelope || envelope->empty())
        return {start, end, ""};
    const Voice voice(*envelope);
    const double duration = call.duration();

    std::vector<Word> words;
    bool exact = false;
    if (const auto& transcript = call.transcript()) {
        words = transcript->words();
        exact = transcript->aligned.value_or(false);
    }

    // The free room around the cut: the latest end among cuts before it and the earliest start
    // among those after it. The voice pass drops a move that would leave this room.
    double previous = 0;
    double next = duration;
    for (const auto& [s, e] : others) {
        if (e <= start + 0.000001)
            previous = std::max(previous, e);
        if (s >= end - 0.000001)
            next = std::min(next, s);
    }

    // Voice that begins just after the start without a word beginning there: the end of a word
    // that began before the cut.
    std::optional<double> onset;
    const long k = Voice::frame(start);
    for (long j = k; j <= k + 8; ++j) {
        if (!voice.exists(j) || !voice.loud(j))
            continue;
        const double t = double(j) * envelopeStep;
        if (!someWordStartsNear(words, t))
            onset = t;
        // Only the first loud frame is judged, whether or not a word starts near it.
        break;
    }

    std::vector<std::string> notes;
    double s = start;
    if (start > 0.05 && (onset || voice.near(start))) {
        const auto [rs, re] = voice.run(onset.value_or(start));
        double candidate;
        std::string note;
        // A run beginning at most 0.12 s before the start, at a word, is taken into the cut whole;
        // otherwise the start goes past the run. For a start of 5.00 and a run of 4.95–5.60, that
        // gives 4.92 or 5.63.
        if (!onset && rs >= start - 0.12 && (words.empty() || someWordStartsNear(words, rs))) {
            candidate = rs - 0.03;
            note = "start moved to " + f2(candidate) + " s, before the next word begins";
        } else {
            candidate = re + 0.03;
            note = "start moved to " + f2(candidate) + " s so the word before it finishes";
        }
        if (previous <= candidate && candidate < end - 0.1) {
            s = candidate;
            notes.push_back(std::move(note));
        }
    }
    double e = end;
    if (end < duration - 0.05 && voice.near(end)) {
        const auto [rs, re] = voice.run(end);
        double candidate;
        std::string note;
        // Voice that begins no more than 0.04 s before the end, or after it, counts as the next
        // word even when the transcript has no word starting there.
        if (rs >= end - 0.12 && (words.empty() || someWordStartsNear(words, rs) || rs >= end - 0.04)) {
            candidate = rs - 0.03;
            note = "end moved to " + f2(candidate) + " s so the next word starts whole";
        } else {
            candidate = re + 0.03;
            note = "end moved to " + f2(candidate) + " s, past the end of what's cut";
        }
        if (s + 0.1 < candidate && candidate <= next) {
            e = candidate;
            notes.push_back(std::move(note));
        }
    }
    std::tie(s, e) = wordSafe(start, end, s, e, words, exact, notes);
    // Too little is left between the moved edges, so the asked ones are returned and the collected
    // notes are dropped for the warning.
    if (e - s < 0.05)
        return {start, end, std::string(voiceThroughout)};
    if (notes.empty())
        return {s, e, ""};
    std::string note = " Voice: ";
    for (std::size_t i = 0; i < notes.size(); ++i)
        note += (i ? "; " : "") + notes[i];
    return {s, e, note + "."};
}

} // namespace qc::agent::editing
