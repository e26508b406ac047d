/*
 * Checks the polish, which takes the rests of a cursor path with the clicks, keys, caret, cuts,
 * speech and circles of the recording, and returns tidier rests with a report of what it changed.
 * Helpers build a screen where 0.001 is one point, rests, and a typing stretch with its caret. The
 * later tests take the parts around the polish: pairing keys with clicks, finding where text
 * starts, stretching hides, keeping pinned rests and putting the report into words.
 */
#include "motion/polish/Polish.h"

#include <gtest/gtest.h>

namespace qc::CursorPolish {
namespace {

// A 1000 × 1000 point screen: 0.001 is one point.
Inputs screen()
{
    Inputs in;
    in.screenWidth = 1000;
    in.aspect = 1;
    return in;
}

CursorKeyframe rest(double arrive, double depart, double x, double y)
{
    return CursorKeyframe(arrive, depart, x, y);
}

CursorKeyframe circleRest(double arrive, double depart, double x, double y, double radius = 0.05)
{
    auto k = rest(arrive, depart, x, y);
    k.circleRadius = radius;
    return k;
}

Polished polish(std::vector<CursorKeyframe> keyframes, const Inputs& in)
{
    auto out = polished(std::move(keyframes), in);
    // This function returns a value, so the ASSERT macros cannot be used here. A missing result is
    // reported and replaced by an empty one, and the test goes on.
    EXPECT_TRUE(out);
    return out.value_or(Polished{});
}

std::vector<double> arrivals(const std::vector<CursorKeyframe>& list)
{
    std::vector<double> out;
    for (const auto& k : list)
        out.push_back(k.arrive);
    return out;
}

TEST(PolishTest, TooFewRestsComeBackWithTheirCircles)
{
    auto in = screen();
    in.clicks = {1.0, 2.0, 3.0};
    in.ignoring = {1.019, 2.02};
    const auto a = rest(5, 6, 0.2, 0.2);
    const auto c = circleRest(1, 2, 0.5, 0.5);
    const auto out = polish({a, c}, in);
    // The circle comes first because it arrives at 1 s, before the plain rest at 5 s.
    EXPECT_EQ(out.keyframes, (std::vector<CursorKeyframe>{c, a}));
    Report expected;
    expected.straysIgnored = 1; // 0.019 s from an ignored time; 0.02 s is not near enough
    // Comparing the whole report also shows that nothing else was counted.
    EXPECT_EQ(out.report, expected);
}

TEST(PolishTest, HesitationsGoUnlessTheyAreLongSpokenOrClicked)
{
    const struct {
        const char* name;
        double length;
        std::vector<double> clicks;
        bool voice;
        bool stays;
    } cases[] = {
        {"0.59 s", 0.59, {}, false, false},
        {"0.6 s", 0.6, {}, false, true},
        {"spoken over", 0.3, {}, true, true},
        {"clicked", 0.3, {3.2}, false, true},
    };
    for (const auto& c : cases) {
        auto in = screen();
        in.clicks = c.clicks;
        if (c.voice)
            in.speaking = [](double, double) { return true; };
        // Only the middle rest is in question. The first and last are just 0.1 s long and stay all
        // the same.
        const auto out = polish({rest(0, 0.1, 0.1, 0.1), rest(3, 3 + c.length, 0.5, 0.5), rest(6, 6.1, 0.9, 0.9)}, in);
        EXPECT_EQ(out.keyframes.size(), c.stays ? 3u : 2u) << c.name;
        EXPECT_EQ(out.report.hesitationsRemoved, c.stays ? 0 : 1) << c.name;
    }
}

TEST(PolishTest, NearRestsMergeKeepingTheClickedPosition)
{
    // The two rests are 0.019 apart, which is 19 points and just under the limit of 20.
    const auto first = rest(0, 1, 0.5, 0.5), second = rest(1.5, 3, 0.519, 0.5), last = rest(6, 7, 0.9, 0.9);
    // A clicked rest wins over one without a click. With no clicks, or a click in each, the later
    // rest is kept.
    for (const auto& [clicks, keptId] : {std::pair{std::vector<double>{0.5}, first.id},
                                         std::pair{std::vector<double>{}, second.id},
                                         std::pair{std::vector<double>{0.5, 2}, second.id}}) {
        auto in = screen();
        in.clicks = clicks;
        const auto out = polish({first, second, last}, in);
        ASSERT_EQ(out.keyframes.size(), 2u);
        EXPECT_EQ(out.keyframes[0].id, keptId);
        // Whichever rest gives its id, the result covers both: from the arrival of the first to
        // the departure of the second.
        EXPECT_EQ(out.keyframes[0].arrive, 0);
        EXPECT_EQ(out.keyframes[0].depart, 3);
    }
    // 20 points apart is not near.
    EXPECT_EQ(polish({first, rest(1.5, 3, 0.52, 0.5), last}, screen()).keyframes.size(), 3u);
}

TEST(PolishTest, RestsInsideCutsAreRemoved)
{
    auto in = screen();
    in.cuts = {{0, 3}};
    const auto spanning = rest(2, 4, 0.5, 0.5);
    auto out = polish({rest(0, 1, 0.1, 0.1), rest(1.5, 2.9, 0.3, 0.3), spanning, rest(8, 9, 0.9, 0.9)}, in);
    // Two rests lie wholly in the cut and go. The third reaches from 2 to 4 s, so it stays and
    // arrives when the cut ends, at 3 s.
    EXPECT_EQ(arrivals(out.keyframes), (std::vector<double>{3, 8}));
    EXPECT_EQ(out.report.hiddenRemoved, 2);
    auto offScreen = spanning;
    offScreen.x = 1.2;
    out = polish({rest(0, 1, 0.1, 0.1), offScreen, rest(8, 9, 0.9, 0.9)}, in);
    // The same rest is not shortened but removed when it stands off screen, at x 1.2. With the
    // rest from 0 to 1 s that makes two.
    EXPECT_EQ(arrivals(out.keyframes), (std::vector<double>{8}));
    EXPECT_EQ(out.report.hiddenRemoved, 2);

    // A rest that arrives soon after a cut is pulled to the cut's end.
    for (const auto& [after, pulled] : {std::pair{1.1, true}, std::pair{1.2, false}}) {
        in.cuts = {{5, 6}};
        out = polish({rest(0, 5.5, 0.1, 0.1), rest(5.2, 5.9, 0.5, 0.5), rest(6 + after, 9, 0.9, 0.9)}, in);
        ASSERT_EQ(out.keyframes.size(), 2u) << after;
        EXPECT_EQ(out.report.hiddenRemoved, 1);
        // Arriving 1.1 s after the cut is soon enough to be pulled to its end at 6 s, 1.2 s is
        // not. With the pull, the rest before the cut leaves when the cut starts, at 5 s instead
        // of 5.5, so the move between them falls inside the cut.
        EXPECT_EQ(out.keyframes[1].arrive, pulled ? 6 : 6 + after) << after;
        EXPECT_EQ(out.keyframes[0].depart, pulled ? 5 : 5.5) << after;
    }
}

TEST(PolishTest, CirclingGesturesBecomeCleanCircles)
{
    const Circle gesture{2, 4, 0.5, 0.5, 0.05, 1.5};
    const auto base = [] { return std::vector{rest(0, 1, 0.1, 0.1), rest(2.5, 3.5, 0.5, 0.52), rest(8, 9, 0.9, 0.9)}; };
    const struct {
        const char* name;
        std::vector<double> clicks;
        std::vector<std::pair<double, double>> cuts;
        bool voice;
        // The gesture runs from 2 to 4 s. The circle ends 0.35 s before a click that follows
        // closely, so a click at 4.3 s shortens it to 3.95 s.
        std::optional<double> end; // of the circle keyframe; none: not redrawn
    } cases[] = {
        {"plain", {}, {}, true, 4},
        {"a click inside", {3}, {}, true, std::nullopt},
        {"overlapping a cut", {}, {{3.9, 5}}, true, std::nullopt},
        {"without voice", {}, {}, false, std::nullopt},
        {"a click 0.3 s after the end", {4.3}, {}, true, 3.95},
        {"a click that leaves too little", {2.7 + 0.35 + 0.1}, {}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto in = screen();
        in.clicks = c.clicks;
        in.cuts = c.cuts;
        in.speaking = [voice = c.voice](double, double) { return voice; };
        in.circles = {gesture};
        const auto out = polish(base(), in);
        const auto circle = std::find_if(out.keyframes.begin(), out.keyframes.end(),
                                         [](const CursorKeyframe& k) { return k.circleRadius > 0; });
        EXPECT_EQ(circle != out.keyframes.end(), c.end.has_value()) << c.name;
        // Both sides are tested so that a wrong outcome, already reported above, does not lead to
        // reading a circle or an end that is not there.
        if (circle == out.keyframes.end() || !c.end)
            continue;
        EXPECT_EQ(circle->arrive, 2) << c.name;
        EXPECT_DOUBLE_EQ(circle->depart, *c.end) << c.name;
        EXPECT_EQ(circle->circleLoops, 1.5);
        EXPECT_EQ(out.report.circlesCleaned, 1);
        // The rest inside the gesture is gone and the neighbours keep clear of it.
        EXPECT_EQ(out.keyframes.size(), 3u) << c.name;
    }
}

TEST(PolishTest, CircleLoopsAndFitToTheClickedElement)
{
    // Loops are rounded to halves and kept from 1 to 3: 1.24 doubles to 2.48 and gives 1, 1.25
    // doubles to 2.5 and gives 1.5, 3.7 is cut to 3, and 0.3 is raised to 1.
    for (const auto& [loops, rounded] : {std::pair{1.24, 1.0}, std::pair{1.25, 1.5}, std::pair{3.7, 3.0}, std::pair{0.3, 1.0}}) {
        auto in = screen();
        in.circles = {{2, 4, 0.5, 0.5, 0.3, loops}};
        const auto out = polish({rest(0, 1, 0.1, 0.1), rest(8, 9, 0.9, 0.9)}, in);
        ASSERT_EQ(out.keyframes.size(), 3u);
        EXPECT_EQ(out.keyframes[1].circleLoops, rounded) << loops;
        EXPECT_EQ(out.keyframes[1].circleRadius, 0.2); // clamped
    }
    auto in = screen();
    in.circles = {{2, 4, 0.5, 0.5, 0.05, 1.5}};
    in.targets = {{3, "AXButton", 0.46, 0.48, 0.06, 0.04}};
    const auto out = polish({rest(0, 1, 0.1, 0.1), rest(8, 9, 0.9, 0.9)}, in);
    const auto& fitted = out.keyframes[1];
    // The circle moves to the middle of the element: 0.46 + 0.06 / 2 = 0.49, and 0.48 + 0.04 / 2 =
    // 0.5 for y.
    EXPECT_DOUBLE_EQ(fitted.x, 0.49);
    EXPECT_DOUBLE_EQ(fitted.y, 0.5);
    // Half the width times the root of 2, with the height treated alike, gives an ellipse through
    // the corners of the element. The added 0.006 leaves 6 points of room around it.
    EXPECT_DOUBLE_EQ(fitted.circleRadius, 0.006 + 0.03 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(fitted.circleHeight, 0.006 + 0.02 * std::sqrt(2.0));
}

TEST(PolishTest, ExistingCirclesSurviveAndWinOverNewOnes)
{
    const auto existing = circleRest(2, 4, 0.5, 0.5);
    auto in = screen();
    // The new gesture from 3 to 5 s overlaps the existing circle from 2 to 4 s.
    in.circles = {{3, 5, 0.6, 0.6, 0.05, 1.5}};
    auto out = polish({rest(0, 1, 0.1, 0.1), existing, rest(8, 9, 0.9, 0.9)}, in);
    ASSERT_EQ(out.keyframes.size(), 3u);
    EXPECT_EQ(out.keyframes[1], existing);
    EXPECT_EQ(out.report.circlesCleaned, 1); // counted when drawn, then given way
    in.circles.clear();
    in.cuts = {{3.5, 4.5}};
    out = polish({rest(0, 1, 0.1, 0.1), existing, rest(8, 9, 0.9, 0.9)}, in);
    // A circle that runs into a cut is dropped, even one that was there before.
    EXPECT_EQ(out.keyframes.size(), 2u);
}

// Typing after a click at 1.0 s: five characters from 1.5 s, each seen by the caret 0.05 s
// later one character (10 points) further right on the line at y 0.5, starting at 0.41.
struct TypingFixture {
    std::vector<double> keys{1.5, 1.6, 1.7, 1.8, 1.9};
    // The braces still mean five copies: 5 does not convert to a KeyKind, so this is not read as a
    // list of two.
    std::vector<KeyKind> kinds{5, KeyKind::character};

    // Derives the caret samples from the key lists, so a test can change those first. Keys that
    // are not characters get no caret sample, as they add no text. A caret top of 0.495 and a
    // height of 0.01 put the middle of the line at y 0.5.
    Inputs inputs() const
    {
        auto in = screen();
        in.clicks = {1.0};
        in.keys = keys;
        in.kinds = kinds;
        std::vector<CaretSample> carets;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (kinds[i] == KeyKind::character)
                carets.push_back({keys[i] + 0.05, 0.41 + 0.01 * static_cast<double>(i), 0.495, 0, 0.01, true});
        in.carets = CaretTrack(carets, keys, std::span<const KeyKind>(kinds), {1000, 1000}, {});
        return in;
    }
};

TEST(PolishTest, TypingAfterAClickMovesTheClickAndEndsAtTheText)
{
    // The text starts at (0.40, 0.50), one character left of the first caret. A click rest half a
    // point away is set there too but not counted as moved, while one 41 points above stays where
    // it is.
    const struct {
        const char* name;
        PathPoint click;        // where the click rest stands
        double nextArrive;      // of the rest after the typing
        bool returnAtEnd;
        int moved, ends;
        PathPoint clickAfter;
    } cases[] = {
        {"near the text", {0.38, 0.49}, 4, false, 1, 1, {0.40, 0.50}},
        {"less than a point away", {0.4005, 0.5}, 4, false, 0, 1, {0.40, 0.50}},
        {"41 points above", {0.40, 0.459}, 4, false, 0, 1, {0.40, 0.459}},
        {"ending in Return", {0.38, 0.49}, 4, true, 1, 1, {0.40, 0.50}},
        {"the next rest comes too soon", {0.38, 0.49}, 2.4, false, 1, 0, {0.40, 0.50}},
    };
    for (const auto& c : cases) {
        TypingFixture typing;
        if (c.returnAtEnd) {
            // Return comes after the last character but adds no text, so the end of the text stays
            // where the fifth character put it.
            typing.keys.push_back(2.0);
            typing.kinds.push_back(KeyKind::returnKey);
        }
        const auto clickRest = rest(0.5, 1.5, c.click.x, c.click.y);
        // This rest falls in the typing and has no click, so it is taken as drift and removed.
        const auto drift = rest(1.7, 2.2, 0.7, 0.2);
        const auto out = polish({clickRest, drift, rest(c.nextArrive, 9, 0.9, 0.9)}, typing.inputs());
        EXPECT_EQ(out.report.clicksMoved, c.moved) << c.name;
        EXPECT_EQ(out.report.endsPlaced, c.ends) << c.name;
        EXPECT_EQ(out.report.driftRemoved, 1) << c.name;
        // The click rest and the last rest remain, with one more where an end was placed.
        ASSERT_EQ(out.keyframes.size(), 2u + c.ends) << c.name;
        EXPECT_NEAR(out.keyframes[0].x, c.clickAfter.x, 1e-9) << c.name;
        EXPECT_NEAR(out.keyframes[0].y, c.clickAfter.y, 1e-9) << c.name;
        // With the next rest at 2.4 s no end is placed. The click rest then holds until 2.2 s, the
        // departure of the removed drift.
        if (c.ends == 0) {
            EXPECT_EQ(out.keyframes[0].depart, 2.2) << c.name;
            continue;
        }
        // The last character is typed at 1.9 s. The pointer leaves the click 0.05 s later and
        // takes 0.3 s to reach the end of the text at 2.25 s.
        EXPECT_DOUBLE_EQ(out.keyframes[0].depart, 1.95) << c.name;
        const auto& end = out.keyframes[1];
        EXPECT_DOUBLE_EQ(end.arrive, 2.25) << c.name;
        EXPECT_DOUBLE_EQ(end.depart, 2.3) << c.name;
        // The last caret is at 0.45, and the pointer stands one character further, at 0.46.
        EXPECT_NEAR(end.x, 0.46, 1e-9) << c.name;
        EXPECT_NEAR(end.y, 0.5, 1e-9) << c.name;
        // The entry pairs the time of the last character with the arrival, which stretchedHides()
        // uses later.
        EXPECT_EQ(out.report.ends, (std::vector<TextEnd>{{1.9, 2.25}})) << c.name;
    }
}

TEST(PolishTest, NavigationOnlyAndClickedRestsAreLeftAlone)
{
    TypingFixture navigation;
    // Keys that only navigate write no text, so there is neither a start to move the click to nor
    // an end to place.
    navigation.kinds.assign(5, KeyKind::navigation);
    const auto clickRest = rest(0.5, 1.5, 0.38, 0.49);
    auto out = polish({clickRest, rest(4, 9, 0.9, 0.9)}, navigation.inputs());
    EXPECT_EQ(out.report, Report{});
    EXPECT_EQ(out.keyframes[0], clickRest);

    // A rest during the typing that carries a click of its own is not merged away.
    TypingFixture typing;
    auto in = typing.inputs();
    // The click at 1.75 s falls in the rest from 1.7 to 2.2 s, which makes that rest deliberate.
    in.clicks = {1.0, 1.75};
    out = polish({clickRest, rest(1.7, 2.2, 0.7, 0.2), rest(4, 9, 0.9, 0.9)}, in);
    EXPECT_EQ(out.report.driftRemoved, 0);
    EXPECT_TRUE(std::any_of(out.keyframes.begin(), out.keyframes.end(), [](const auto& k) { return k.x == 0.7; }));
}

TEST(PolishTest, StopsWhenAsked)
{
    std::stop_source stop;
    stop.request_stop();
    TypingFixture typing;
    // A stopped polish gives no result at all rather than a half-finished list.
    EXPECT_FALSE(polished({rest(0.5, 1.5, 0.38, 0.49), rest(4, 9, 0.9, 0.9)}, typing.inputs(), stop.get_token()));
}

TEST(PolishTest, TypingAfterClicksAndTextStart)
{
    // Clicks and keys come unordered and the pairs come back sorted. The keys at 9.1 and 9.2
    // belong to no click, being more than 4 s after the one at 5 s.
    const auto pairs = typingAfterClicks({5, 1}, {1.5, 3.4, 5.5, 9.1, 9.2, 2.9, 5.9});
    EXPECT_EQ(pairs, (std::vector<TypedAfterClick>{{1, {1.5, 2.9, 3.4}}, {5, {5.5, 5.9}}}));
    // Typing may begin up to 3 s after the click: 4 s still belongs to the click at 1 s, 4.01 does
    // not.
    EXPECT_TRUE(typingAfterClicks({1}, {4.01}).empty());
    EXPECT_EQ(typingAfterClicks({1}, {4}), (std::vector<TypedAfterClick>{{1, {4}}}));

    TypingFixture typing;
    const auto in = typing.inputs();
    const auto start = textStart(typing.keys, 1.0, in.carets);
    ASSERT_TRUE(start);
    // The first caret is seen after one character, at 0.41, so the text began one character width
    // to the left.
    EXPECT_NEAR(start->x, 0.40, 1e-9);
    EXPECT_NEAR(start->y, 0.50, 1e-9);
    // Without keys or without a caret there is no start to tell.
    EXPECT_FALSE(textStart({}, 1.0, in.carets));
    EXPECT_FALSE(textStart(typing.keys, 1.0, CaretTrack{}));
}

TEST(PolishTest, HidesStretchOverTheMoveToTheTextEnd)
{
    const std::vector<TextEnd> ends{{1.9, 2.25}};
    const CursorHide covering{Uuid::make(), 1.0, 1.92};
    const CursorHide longEnough{Uuid::make(), 1.0, 2.55};
    const CursorHide elsewhere{Uuid::make(), 5.0, 6.0};
    auto [hides, count] = stretchedHides({elsewhere, covering}, ends);
    EXPECT_EQ(count, 1);
    // The hide covers the last character at 1.9 s but ends before the pointer has moved. It now
    // lasts until 0.3 s after the arrival: 2.25 + 0.3 = 2.55.
    EXPECT_DOUBLE_EQ(hides[1].end, 2.55);
    // Hides away from a text end are left as they are, and the list keeps its order.
    EXPECT_EQ(hides[0], elsewhere);
    std::tie(hides, count) = stretchedHides({longEnough}, ends);
    // A hide that already reaches 2.55 s is not counted as stretched.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(hides[0], longEnough);
    std::tie(hides, count) = stretchedHides({covering}, {});
    EXPECT_EQ(count, 0);
}

TEST(PolishTest, PinnedKeyframesSurviveAPolish)
{
    const std::vector<CursorKeyframe> unsorted{rest(5, 6, 0.5, 0.5), rest(1, 2, 0.1, 0.1)};
    EXPECT_EQ(keepingPinned(unsorted, std::nullopt), unsorted);
    EXPECT_EQ(keepingPinned(unsorted, unsorted), unsorted); // none pinned: not re-sorted

    auto pinned = rest(3, 4, 0.3, 0.3);
    pinned.pinned = true;
    auto moved = pinned;
    moved.x = 0.9; // the polish moved the pinned point: the pinned one wins
    const auto before = rest(2, 3.5, 0.2, 0.2), after = rest(3.5, 5, 0.6, 0.6), inside = rest(3.2, 3.8, 0.4, 0.4);
    // The pinned rest holds 3 to 4 s. The rest before it is cut to leave at 3, the one after
    // arrives at 4, and the one wholly inside is dropped. The moved copy shares the pinned rest's
    // id and gives way to the original.
    const auto out = keepingPinned({before, moved, inside, after}, std::vector{pinned});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, before.id);
    EXPECT_EQ(out[0].depart, 3);
    EXPECT_EQ(out[1], pinned);
    EXPECT_EQ(out[2].id, after.id);
    EXPECT_EQ(out[2].arrive, 4);
}

TEST(PolishTest, SummaryNamesWhatChanged)
{
    EXPECT_EQ(Report{}.summary(), "The cursor path was already clean.");
    Report two;
    two.hesitationsRemoved = 2;
    // Counts of zero are left out of the sentence.
    EXPECT_EQ(two.summary(), "2 hesitations smoothed.");
    Report all;
    all.clicksMoved = 1;
    all.endsPlaced = 1;
    all.driftRemoved = 2;
    all.straysIgnored = 1;
    all.hidesExtended = 1;
    all.hiddenRemoved = 3;
    all.circlesCleaned = 1;
    all.hesitationsRemoved = 1;
    // With several counts the parts follow a fixed order, joined by commas and closed by one full
    // stop.
    EXPECT_EQ(all.summary(),
              "1 click moved to where the text starts, 1 typing stretch ends with the cursor at the end of the "
              "text, 2 moves while typing held still, 1 stray click left out, 1 cursor hide stretched to cover "
              "the move to the end of the text, 3 points inside cuts removed, 1 circling motion redrawn as a "
              "clean circle, 1 hesitation smoothed.");
    Report ends;
    ends.endsPlaced = 2;
    // The plural changes the verb as well: one stretch ends, two stretches end.
    EXPECT_EQ(ends.summary(), "2 typing stretches end with the cursor at the end of the text.");
}

} // namespace
} // namespace qc::CursorPolish
