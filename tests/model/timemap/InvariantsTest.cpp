/*
 * Checks rules the time map must keep for generated input, without expecting exact results. A
 * seeded generator fills in only the inputs of a Case; checkInvariants builds the map from it and
 * tests the slices first, then the lookups in both directions, then cuts, jumps, holds, typing
 * spans and the continuous slices. The checks draw their probe times from the same generator as
 * the cases, so adding or removing one draw changes the cases after it. The test stops at the
 * first failing case.
 */
#include "TimeMapCases.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace qc::test {
namespace {

// Random edits of a random recording, shaped like real ones (bursts of keys, sections around
// them, cuts and holds near each other) with odd values mixed in.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    // Draws the duration first, then keys, kinds, typing edits, cuts and holds. Later steps lean
    // on earlier ones: times are spread around the duration, and some holds copy the edge of a
    // cut.
    Case next()
    {
        Case c;
        c.duration = odd(0.03) ? oddValue() : (chance(0.05) ? 0 : uniform(0.5, 120));
        // A duration that is zero, negative, NaN or infinite gives no range to spread times over,
        // so 10 takes its place here and the map still receives keys and edits.
        const double d = std::isfinite(c.duration) && c.duration > 0 ? c.duration : 10;

        const int bursts = integer(0, 6);
        for (int b = 0; b < bursts; ++b) {
            double t = uniform(-1, d + 1);
            const int count = integer(1, 40);
            for (int k = 0; k < count; ++k) {
                c.keys.push_back(odd(0.01) ? oddValue() : snap(t));
                // A zero gap leaves t where it is, so two keys can share one time. The other gaps
                // average 1/8 s or 1/2 s.
                t += chance(0.1) ? 0 : std::exponential_distribution<double>(chance(0.5) ? 8 : 2)(random_);
            }
        }
        // The map reports removed keys as positions in the order given, so the keys must not
        // always arrive sorted.
        std::shuffle(c.keys.begin(), c.keys.end(), random_);
        const double kindsChoice = uniform(0, 1);
        // About 80% of the cases get one kind per key, 10% a list one short, and the rest none.
        // The empty check keeps size() - 1 from wrapping round to a huge count.
        if (kindsChoice < 0.8) {
            std::vector<KeyKind> kinds;
            for (std::size_t k = 0; k < c.keys.size(); ++k)
                kinds.push_back(kind());
            c.kinds = kinds;
        } else if (kindsChoice < 0.9 && !c.keys.empty()) {
            c.kinds = std::vector<KeyKind>(c.keys.size() - 1, KeyKind::deleteKey);
        }

        for (int e = integer(0, 5); e > 0; --e) {
            const double start = edge(d);
            // The end may fall up to a second before the start, which gives a reversed section.
            TypingEdit edit{Uuid::make(), start, start + uniform(-1, d / 2), pace(), chance(0.5), chance(0.5),
                            std::nullopt};
            if (chance(0.4))
                edit.speechUntil = odd(0.05) ? oddValue() : snap(start + uniform(-1, 25));
            // The conditional yields the field itself, not a copy, so the assignment overwrites
            // either the start or the end.
            if (odd(0.03))
                (chance(0.5) ? edit.start : edit.end) = oddValue();
            c.edits.push_back(edit);
        }
        for (int k = integer(0, 7); k > 0; --k) {
            const double start = edge(d);
            const auto transitions = CutEdit::Transition::all();
            const auto directions = CutEdit::Direction::all();
            // The bounds 4 and 8 are the last indices of the five transitions and nine directions.
            // One appended to either list is not drawn until its bound is raised.
            CutEdit cut{Uuid::make(), start, snap(start + std::exponential_distribution<double>(0.5)(random_)),
                        transitions[static_cast<std::size_t>(integer(0, 4))], uniform(-0.5, 3),
                        directions[static_cast<std::size_t>(integer(0, 8))], chance(0.5)};
            if (chance(0.05))
                std::swap(cut.start, cut.end);
            if (odd(0.03))
                (chance(0.5) ? cut.start : cut.end) = oddValue();
            if (odd(0.03))
                cut.transitionLength = oddValue();
            c.cuts.push_back(cut);
        }
        for (int h = integer(0, 4); h > 0; --h) {
            double at = chance(0.2) ? -1 : edge(d);
            // Holds on the very edges of cuts are where placing and cutting meet.
            if (!c.cuts.empty() && chance(0.3)) {
                const auto& cut = c.cuts[static_cast<std::size_t>(integer(0, static_cast<int>(c.cuts.size()) - 1))];
                at = chance(0.5) ? cut.start : cut.end;
            }
            double length = chance(0.1) ? 0.005 : uniform(0, 3);
            if (odd(0.03))
                (chance(0.5) ? at : length) = oddValue();
            c.holds.push_back({Uuid::make(), at, length});
        }
        return c;
    }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    bool chance(double p) { return uniform(0, 1) < p; }

private:
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    // Each oddValue call is guarded by this roll, so returning false here gives runs without odd
    // values.
    bool odd(double p) { return chance(p); }
    double oddValue()
    {
        const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), -1e300, 1e300, -3, 0};
        return values[integer(0, 6)];
    }
    // Times on a coarse grid half of the time, so that edits meet keys and each other exactly.
    double snap(double t) { return chance(0.5) ? std::round(t * 20) / 20 : t; }
    // Reaches 2 s beyond both ends of the recording, so edits also start outside it.
    double edge(double d) { return snap(uniform(-2, d + 2)); }
    double pace()
    {
        const double paces[] = {14, 8, 30, 1, 0.5, 100};
        return chance(0.8) ? paces[integer(0, 5)] : uniform(-2, 40);
    }
    KeyKind kind()
    {
        // The limits are cumulative: 70% characters, 15% deletes, 5% navigation, 7% spaces and 3%
        // returns.
        const double p = uniform(0, 1);
        if (p < 0.7)
            return KeyKind::character;
        if (p < 0.85)
            return KeyKind::deleteKey;
        if (p < 0.9)
            return KeyKind::navigation;
        if (p < 0.97)
            return KeyKind::space;
        return KeyKind::returnKey;
    }

    std::mt19937_64 random_;
};

bool finite(const TimeMap::Slice& s)
{
    return std::isfinite(s.src) && std::isfinite(s.out) && std::isfinite(s.dur);
}

// Rounding error grows with the size of a time, so the tolerance does too: 1e-9 up to one second,
// 5e-6 at 5000 s.
double slack(double t)
{
    return 1e-9 * std::max(1.0, std::abs(t));
}

// Slices must start at output 0, follow each other without gap or overlap and add up to the output
// duration. A frame slice must also be a hold.
void expectContiguous(const std::vector<TimeMap::Slice>& slices, double outputDuration, const char* what)
{
    ASSERT_FALSE(slices.empty()) << what;
    EXPECT_EQ(slices.front().out, 0) << what;
    double total = 0;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        ASSERT_TRUE(finite(slices[i])) << what << ", slice " << i;
        EXPECT_GE(slices[i].dur, 0) << what << ", slice " << i;
        EXPECT_TRUE(!slices[i].frame || slices[i].hold) << what << ", slice " << i;
        if (i > 0) {
            EXPECT_NEAR(slices[i].out, slices[i - 1].out + slices[i - 1].dur, slack(slices[i].out))
                << what << ", slice " << i;
        }
        total += slices[i].dur;
    }
    // Each addition can round, so the allowance grows with the number of slices.
    EXPECT_NEAR(total, outputDuration, slack(total) * slices.size()) << what;
}

void checkInvariants(const Case& c, Generator& random)
{
    const TimeMap map = c.build();
    const auto& slices = map.slices();
    const double outEnd = map.outputDuration();
    ASSERT_TRUE(std::isfinite(outEnd));
    ASSERT_GE(outEnd, 0);
    expectContiguous(slices, outEnd, "slices");

    // Play slices in source order, apart; a still steps back at most its frame lead.
    double playEnd = -std::numeric_limits<double>::infinity();
    // Starting at minus infinity lets the first slice pass both order checks without a special
    // case.
    double highest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const auto& s = slices[i];
        EXPECT_GE(s.src, highest - 0.01 - slack(highest)) << "slice " << i;
        highest = std::max(highest, s.src);
        if (s.hold)
            continue;
        EXPECT_GE(s.src, playEnd - 1e-7) << "play slice " << i << " overlaps the one before";
        playEnd = s.src + s.dur;
    }

    // output(at:) never goes back and stays within the output.
    std::vector<double> times;
    const double lastSrc = slices.back().src + slices.back().dur;
    for (int k = 0; k < 150; ++k)
        times.push_back(random.uniform(-1, lastSrc + 1));
    // Lookups change behaviour at slice edges, so probe each start, each end and the last double
    // below each start.
    for (const auto& s : slices) {
        times.push_back(s.src);
        times.push_back(s.src + s.dur);
        times.push_back(std::nextafter(s.src, -INFINITY));
    }
    std::sort(times.begin(), times.end());
    double previous = 0;
    for (const double t : times) {
        const double o = map.output(t);
        ASSERT_TRUE(std::isfinite(o));
        EXPECT_GE(o, previous - slack(o)) << "output went back at source " << t;
        EXPECT_GE(o, 0);
        EXPECT_LE(o, outEnd + slack(outEnd));
        previous = o;
        EXPECT_TRUE(std::isfinite(map.source(random.uniform(-1, outEnd + 1))));
    }

    // On kept material the round trip gives the time back. Material within a still's frame
    // lead is kept but already shows the still, so it is left out.
    for (std::size_t j = 0; j < slices.size(); ++j) {
        const auto& s = slices[j];
        if (s.hold || s.dur <= 0)
            continue;
        // A still begins slightly before the end of the play slice ahead of it. With play from 0
        // to 5 and a still at 4.99, source 4.995 already maps to the still's end, so only times
        // below 4.99 can come back unchanged.
        double cutoff = s.src + s.dur;
        for (std::size_t k = j + 1; k < slices.size() && slices[k].src <= cutoff + 0.02; ++k)
            if (slices[k].hold)
                cutoff = std::min(cutoff, slices[k].src);
        if (!(cutoff > s.src))
            continue;
        for (int k = 0; k < 4; ++k) {
            const double t = k == 0 ? s.src : random.uniform(s.src, cutoff);
            // Rounding can make the distribution return its upper bound, which is already outside
            // the range that round-trips.
            if (t >= cutoff)
                continue;
            EXPECT_NEAR(map.source(map.output(t)), t, 1e-6 * std::max(1.0, std::abs(t))) << "slice " << j;
        }
    }

    // The strict comparison means cuts that overlap or merely touch must have been merged, and
    // none may be empty.
    const auto& cuts = map.cuts();
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_LT(cuts[i].lower, cuts[i].upper);
        if (i > 0) {
            EXPECT_LT(cuts[i - 1].upper, cuts[i].lower);
        }
    }
    // Each jump covers out - half to out + half. These windows must stay inside the output and may
    // touch but not overlap.
    const auto& jumps = map.cutJumps();
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        EXPECT_GE(jumps[i].half, 0);
        EXPECT_GE(jumps[i].out - jumps[i].half, -slack(outEnd));
        EXPECT_LE(jumps[i].out + jumps[i].half, outEnd + slack(outEnd));
        if (i > 0) {
            EXPECT_LE(jumps[i - 1].out + jumps[i - 1].half, jumps[i].out - jumps[i].half + slack(outEnd));
        }
    }
    // A given hold may be left unplaced, but a placed one needs a known id and a frame slice with
    // exactly the same out and dur, with no tolerance.
    for (const auto& placed : map.frameHolds()) {
        const bool given = std::any_of(c.holds.begin(), c.holds.end(), [&](const FrameHold& h) { return h.id == placed.id; });
        EXPECT_TRUE(given);
        const bool shown = std::any_of(slices.begin(), slices.end(), [&](const TimeMap::Slice& s) {
            return s.frame && s.out == placed.out && s.dur == placed.dur;
        });
        EXPECT_TRUE(shown);
    }
    for (const std::size_t position : map.removedKeys())
        EXPECT_LT(position, c.keys.size());
    const auto& spans = map.typingSpans();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_LE(spans[i].lower, spans[i].upper);
        if (i > 0) {
            EXPECT_LE(spans[i - 1].upper, spans[i].lower);
        }
    }

    // Whatever constant the callback answers, even NaN or a negative number, the slices must still
    // fill the same output duration.
    const double answer = random.chance(0.1) ? std::numeric_limits<double>::quiet_NaN() : random.uniform(-0.5, 3);
    expectContiguous(map.continuousSlices([answer](double, double, double) { return answer; }), outEnd, "voice");
}

TEST(TimeMapInvariants, HoldOnGeneratedEdits)
{
    // The fixed seed repeats the same cases on each run with one standard library. Distributions
    // are implementation-defined, so another library may draw different ones. Replaying case n
    // means running all cases before it.
    Generator random(20261217);
    for (int n = 0; n < 3000; ++n) {
        const Case c = random.next();
        SCOPED_TRACE("generated case " + std::to_string(n));
        checkInvariants(c, random);
        if (HasFatalFailure() || HasFailure())
            break; // one case is enough to look at
    }
}

} // namespace
} // namespace qc::test
