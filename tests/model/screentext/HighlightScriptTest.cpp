/*
 * Checks how HighlightScript turns an image's text, a list of highlights and timing settings into
 * a made-up pointer track with moves, presses, drags and rests. The constructor does all the work,
 * and the tests then read the track, the duration and the passes, one pass for each line a
 * highlight touches. Most expected times are sums of the parts that make up a performance. The
 * helpers look up samples by time and check that the track is in order and ends at the duration.
 */
#include "model/screentext/HighlightScript.h"

#include "ScreenTextFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc {
namespace {

// Two lines of words; word lengths chosen so a run's character count is easy to tell.
ImageText performedText()
{
    // Each line is x, y, width, height, so the vertical centres the pointer follows are 0.25, 0.45
    // and 0.65.
    ImageText t;
    t.lines = {{0.1, 0.2, 0.8, 0.1}, {0.1, 0.4, 0.8, 0.1}, {0.1, 0.6, 0.8, 0.1}};
    t.words = {
        {"abcdefghij", 0, 0.10, 0.30}, // 0: 10 characters
        {"klmnopqrs", 0, 0.45, 0.25},  // 1: 9 characters
        {"tu", 1, 0.10, 0.05},         // 2
        {"vwx", 1, 0.20, 0.10},        // 3
        {"yz", 2, 0.10, 0.05},         // 4
    };
    return t;
}

// Both ends are word indices and both are included: highlight(4, 4) is the one word "yz".
TextHighlight highlight(int first, int last)
{
    TextHighlight h;
    h.first = first;
    h.last = last;
    return h;
}

// Holds context that must be carried over (screen size, audio tracks) next to pointer data that
// must not be (samples, clicks, keys), so a leak from the base record shows.
CursorTrack baseTrack()
{
    CursorTrack base;
    base.screenWidth = 1600;
    base.screenHeight = 900;
    base.samples = {{0, 0.5, 0.5, 0}, {3, 0.6, 0.6, 0}};
    base.clicks = {{1, 0.5, 0.5, 0}};
    base.keys = std::vector<double>{1.5};
    base.audioTracks = std::vector<std::string>{"system"};
    return base;
}

// The sample at exactly time t (the last one when several share it).
const CursorSample* sampleAt(const HighlightScript& s, double t)
{
    // The result points into the script's own sample list, so the script must outlive it. It stays
    // null when no sample is within 1e-9 of t.
    const CursorSample* found = nullptr;
    for (const CursorSample& sample : s.track.samples)
        if (std::abs(sample.t - t) < 1e-9)
            found = &sample;
    return found;
}

// Counts strictly between the two times. The margin of 1e-9 keeps samples on the ends out despite
// rounding, so a move of n steps has n - 1 samples inside.
int samplesBetween(const HighlightScript& s, double from, double to)
{
    int n = 0;
    for (const CursorSample& sample : s.track.samples)
        if (sample.t > from + 1e-9 && sample.t < to - 1e-9)
            ++n;
    return n;
}

// Samples may share a time but never go back. A failed ASSERT leaves just this helper, so the
// calling test goes on after it.
void expectWellFormed(const HighlightScript& s)
{
    ASSERT_FALSE(s.track.samples.empty());
    for (std::size_t i = 1; i < s.track.samples.size(); ++i)
        ASSERT_LE(s.track.samples[i - 1].t, s.track.samples[i].t) << i;
    EXPECT_TRUE(std::isfinite(s.duration));
    EXPECT_GE(s.duration, 1);
    EXPECT_DOUBLE_EQ(s.track.samples.back().t, s.duration);
}

TEST(HighlightScriptTest, IdlePerformances)
{
    const ImageText text = performedText();
    const HighlightScript idle(text, {}, {}, baseTrack());
    expectWellFormed(idle);
    // With nothing to highlight, what remains is the default start pause of 1 s and end pause of
    // 1.5 s.
    EXPECT_DOUBLE_EQ(idle.duration, 2.5);
    ASSERT_EQ(idle.track.samples.size(), 4u);
    // The expected sample borrows its own time, so this compares only the place and the cursor
    // shape.
    for (const CursorSample& s : idle.track.samples)
        EXPECT_EQ(s, (CursorSample{s.t, 0.03, 0.5, 0}));
    EXPECT_TRUE(idle.track.clicks.empty());
    // The list must be present but empty, which says that nothing was released; an unset list
    // would not say that.
    EXPECT_TRUE(idle.track.releases && idle.track.releases->empty());
    EXPECT_TRUE(idle.passes.empty());
    // The base record's context stays; its keys do not.
    EXPECT_EQ(idle.track.screenWidth, 1600);
    EXPECT_EQ(idle.track.audioTracks, baseTrack().audioTracks);
    EXPECT_FALSE(idle.track.keys);

    HighlightSettings none;
    none.startPause = 0;
    none.endPause = 0;
    const HighlightScript instant(text, {}, none, baseTrack());
    std::vector<double> times;
    for (const CursorSample& s : instant.track.samples)
        times.push_back(s.t);
    // With both pauses at 0 the samples fall together at time 0, and the last one stretches the
    // performance to its shortest length of 1 s.
    EXPECT_EQ(times, (std::vector<double>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(instant.duration, 1);

    // Highlights outside the words or backwards are ignored.
    const HighlightScript ignored(text, {highlight(0, 5), highlight(3, 2), highlight(-1, 0)}, {}, baseTrack());
    // The last word has index 4, so (0, 5) runs past the words, (3, 2) is backwards and (-1, 0)
    // starts before them. The result must equal the idle one sample for sample.
    EXPECT_EQ(ignored.track.samples, idle.track.samples);
    EXPECT_EQ(ignored.duration, idle.duration);
}

TEST(HighlightScriptTest, OneLineAtTheDefaultPace)
{
    const ImageText text = performedText();
    const HighlightScript s(text, {highlight(0, 1)}, {}, baseTrack());
    expectWellFormed(s);
    ASSERT_EQ(s.passes.size(), 1u);
    const HighlightScript::Pass& pass = s.passes[0];
    // The run is 10 characters, a space and 9 characters, 20 in all, at the default 30 characters
    // a second.
    const double drag = 20.0 / 30;
    // Start pause 1.0, move 0.8, then a hover of 0.2 over the word before pressing.
    EXPECT_NEAR(pass.down, 2.0, 1e-9);
    // The button is held still for 0.08 before the drag and 0.25 after it, so the release comes at
    // about 2.9967.
    EXPECT_NEAR(pass.up, 2.0 + 0.08 + drag + 0.25, 1e-9);
    // The pause after a highlight, 0.6, is still there after the last one, followed by the end
    // pause of 1.5.
    EXPECT_NEAR(s.duration, pass.up + 0.6 + 1.5, 1e-9);
    EXPECT_NEAR(s.duration, 5.0967, 1e-4);

    // Where the pointer is at the moments the performance is made of.
    struct Moment {
        const char* what;
        double t;
        double x, y;
        std::int64_t cursor;
    };
    const double centre = 0.25;
    // The times are chosen to fall on a step, because sampleAt() doesn't interpolate. At 120 steps
    // a second, 1.4 is step 48 of the move's 96, and a fifth of the drag is step 16 of 80. The
    // drag starts slowly: a fifth of its time covers an eighth of its way, 0.6 * 0.125 = 0.075.
    const Moment moments[] = {
        {"rests at the start", 1.0, 0.03, centre, 0},
        {"halfway through the eased move", 1.4, 0.03 + (0.10 - 0.03) * 0.5, centre, 0},
        {"arrives at the first word", 1.8, 0.10, centre, 1},
        {"presses at its left edge", 2.0, 0.10, centre, 1},
        {"a fifth into the drag", 2.08 + drag * 0.2, 0.10 + (0.70 - 0.10) * 0.125, centre, 1},
        {"releases at the last word's right edge", pass.up, 0.70, centre, 1},
        {"rests at the end", s.duration, 0.70, centre, 1},
    };
    for (const Moment& m : moments) {
        const CursorSample* at = sampleAt(s, m.t);
        ASSERT_TRUE(at) << m.what;
        EXPECT_NEAR(at->x, m.x, 1e-9) << m.what;
        EXPECT_NEAR(at->y, m.y, 1e-9) << m.what;
        EXPECT_EQ(at->cursor, m.cursor) << m.what;
    }
    ASSERT_EQ(s.track.clicks.size(), 1u);
    EXPECT_EQ(s.track.clicks[0], (ClickEvent{2.0, 0.10, centre, 0}));
    ASSERT_TRUE(s.track.releases && s.track.releases->size() == 1u);
    EXPECT_NEAR((*s.track.releases)[0].t, pass.up, 1e-12);
}

TEST(HighlightScriptTest, SeveralLinesAndHighlightsInReadingOrder)
{
    const ImageText text = performedText();
    HighlightSettings settings;
    settings.moveTime = 1.0;
    // Given out of order: the one on the first words comes first.
    const HighlightScript s(text, {highlight(4, 4), highlight(1, 4)}, settings, baseTrack());
    expectWellFormed(s);
    EXPECT_NEAR(s.track.samples.front().y, 0.25, 1e-12) << "starts level with the first highlight's line";
    // The stable sort keeps (4, 4) after (1, 4); (1, 4) spans three lines.
    ASSERT_EQ(s.passes.size(), 4u);
    // The expected pass copies its own down and up times, so this checks only the word range; the
    // times are checked further down.
    EXPECT_EQ(s.passes[0], (HighlightScript::Pass{1, 1, s.passes[0].down, s.passes[0].up}));
    EXPECT_EQ(s.passes[1].first, 2);
    EXPECT_EQ(s.passes[1].last, 3);
    EXPECT_EQ(s.passes[2].first, 4);
    EXPECT_EQ(s.passes[3].first, 4);

    // Moves of 1.0, then 0.6; hovers of 0.2, then 0.1; rests of 0.12 within a highlight.
    EXPECT_NEAR(s.passes[0].down, 1.0 + 1.0 + 0.2, 1e-9);
    EXPECT_NEAR(s.passes[1].down, s.passes[0].up + 0.12 + 0.6 + 0.1, 1e-9);
    EXPECT_NEAR(s.passes[2].down, s.passes[1].up + 0.12 + 0.6 + 0.1, 1e-9);
    // A new highlight: pauseAfter, then a first move and hover.
    EXPECT_NEAR(s.passes[3].down, s.passes[2].up + 0.6 + 1.0 + 0.2, 1e-9);
    // Each pass presses once, so a highlight over three lines makes three clicks.
    EXPECT_EQ(s.track.clicks.size(), 4u);
}

TEST(HighlightScriptTest, TimingLimits)
{
    const ImageText text = performedText();
    // move and drag are in seconds. The step counts follow from them at 120 steps a second, such
    // as 0.8 * 120 = 96.
    struct Case {
        const char* what;
        HighlightSettings settings;
        int first, last;
        double move, drag;
        int moveSteps, dragSteps;
    };
    auto with = [](auto change) {
        HighlightSettings s;
        change(s);
        return s;
    };
    // Word 2 has two characters. At 30 a second they would take 0.067 s, which is raised to 0.3 s;
    // at one a second they take 2 s.
    const Case cases[] = {
        {"a short drag lasts 0.3 s", {}, 2, 2, 0.8, 0.3, 96, 36},
        {"a pace of 0 is one character a second", with([](auto& s) { s.selectSpeed = 0; }), 2, 2, 0.8, 2.0, 96, 240},
        {"a negative pace too", with([](auto& s) { s.selectSpeed = -5; }), 2, 2, 0.8, 2.0, 96, 240},
        {"a quick first move lasts 0.1 s", with([](auto& s) { s.moveTime = 0.05; }), 2, 2, 0.1, 0.3, 12, 36},
    };
    for (const Case& c : cases) {
        const HighlightScript s(text, {highlight(c.first, c.last)}, c.settings, baseTrack());
        expectWellFormed(s);
        ASSERT_EQ(s.passes.size(), 1u) << c.what;
        const double moveStart = std::max(c.settings.startPause, 0.0);
        const double hover = 0.2;
        EXPECT_NEAR(s.passes[0].down, moveStart + c.move + hover, 1e-9) << c.what;
        EXPECT_NEAR(s.passes[0].up - s.passes[0].down, 0.08 + c.drag + 0.25, 1e-9) << c.what;
        // Steps strictly inside the move and the drag: one fewer than their count.
        EXPECT_EQ(samplesBetween(s, moveStart, moveStart + c.move), c.moveSteps - 1) << c.what;
        // The drag begins 0.08 after the press, so the window is moved by that hold.
        EXPECT_EQ(samplesBetween(s, s.passes[0].down + 0.08, s.passes[0].down + 0.08 + c.drag), c.dragSteps - 1) << c.what;
    }

    // Later moves last at least 0.25 s in 30 steps; no pause after: the next move starts at the
    // release.
    HighlightSettings quick;
    quick.moveTime = 0.2;
    // A negative pause counts as 0, so the usual 0.6 between highlights disappears.
    quick.pauseAfter = -1;
    const HighlightScript s(text, {highlight(0, 0), highlight(2, 2)}, quick, baseTrack());
    ASSERT_EQ(s.passes.size(), 2u);
    EXPECT_NEAR(s.passes[1].down, s.passes[0].up + 0.2 + 0.2, 1e-9);
    // Words 1 and 2 are on different lines, so this one highlight makes two passes. The rest of
    // 0.12 between them doesn't come from pauseAfter and stays.
    const HighlightScript twoLines(text, {highlight(1, 2)}, quick, baseTrack());
    ASSERT_EQ(twoLines.passes.size(), 2u);
    EXPECT_NEAR(twoLines.passes[1].down, twoLines.passes[0].up + 0.12 + 0.25 + 0.1, 1e-9);
    EXPECT_EQ(samplesBetween(twoLines, twoLines.passes[0].up + 0.12, twoLines.passes[0].up + 0.12 + 0.25), 29);
}

TEST(HighlightScriptTest, HugeTimingValuesStayBounded)
{
    const ImageText text = performedText();
    HighlightSettings wild;
    wild.startPause = 1e300;
    wild.moveTime = 1e300;
    // Dividing a character count by this pace gives an enormous drag time, which has to be limited
    // as well as the values set directly.
    wild.selectSpeed = 1e-300;
    wild.pauseAfter = std::numeric_limits<double>::infinity();
    wild.endPause = std::numeric_limits<double>::quiet_NaN();
    const HighlightScript s(text, {highlight(0, 1), highlight(2, 4)}, wild, baseTrack());
    expectWellFormed(s);
    // The first highlight stays on one line, the second covers two.
    EXPECT_EQ(s.passes.size(), 3u);
    // Each value counts as at most ten minutes, each move or drag at most 7200 steps.
    EXPECT_LT(s.duration, 12 * HighlightScript::longestTiming);
    // Three passes have three moves and three drags, so six times the step limit, with room left
    // for the few samples at rests and presses.
    EXPECT_LT(s.track.samples.size(), 8u * HighlightScript::mostSteps);
}

TEST(HighlightScriptTest, OnlyTheTimingNeedsANewPerformance)
{
    HighlightSettings a;
    HighlightSettings b = a;
    // A colour changes how a highlight looks but not when the pointer moves, so the same
    // performance can be used again.
    b.color.r = 0.1;
    EXPECT_TRUE(a.sameTiming(b));
    b.endPause = 3;
    EXPECT_FALSE(a.sameTiming(b));
}

} // namespace
} // namespace qc
