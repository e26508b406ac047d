/*
 * Checks how the pointer is moved to a resting place around clicks and typing. makeParks turns
 * zoom blocks, clicks, keys and caret samples into parks, and ParkRule then bends a pointer
 * position by the parks open at a given time. Both work on the same PointerPark fields, where
 * pinnedUntil decides the style of a stay: inf holds the pointer on a point, -inf lets it keep its
 * own movement plus an offset. The tests for makeParks share one recording and vary the zoom
 * blocks, hides and cuts around it, so a changed duration shows up as a shifted window.
 */
#include "pointer/parks/ParkRule.h"
#include "pointer/parks/Parks.h"

#include "model/typing/KeyKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc::pointer {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Five characters typed from 1.5 s after a click at 1.0 s; the caret sees each 0.05 s later one
// character further right on the line at y 0.5, so the text starts at (0.40, 0.50).
struct Typing {
    std::vector<double> keys{1.5, 1.6, 1.7, 1.8, 1.9};
    // One kind for each time in keys. The 5 is a count, because an int doesn't convert to the
    // enumeration, so the braces give five equal entries.
    std::vector<KeyKind> kinds{5, KeyKind::character};
    CaretTrack carets;
    // The pointer drifts slowly right along y 0.8.
    CursorPath path{10, SmoothingPreset::off, [](double t) { return PathPoint{0.1 + 0.05 * t, 0.8}; }};
    std::vector<ZoomSegment> zooms;

    Typing()
    {
        std::vector<CaretSample> samples;
        // The first sample already has one character behind it: 0.41 less one step of 0.01 is the
        // 0.40 the start parks expect. The last sample, at 1.95 s, has the caret at 0.45.
        for (std::size_t i = 0; i < keys.size(); ++i)
            samples.push_back({keys[i] + 0.05, 0.41 + 0.01 * static_cast<double>(i), 0.495, 0, 0.01, true});
        carets = CaretTrack(samples, keys, std::span<const KeyKind>(kinds), {1000, 1000}, {});
    }

    // The result points into this object, so the Typing must outlive it. A later change to zooms
    // is seen through the pointer without building the inputs again.
    ParkInputs inputs() const
    {
        ParkInputs in;
        in.zooms = &zooms;
        in.carets = &carets;
        in.path = &path;
        in.keys = keys;
        in.clicks = {1.0};
        return in;
    }

    // The last two arguments ask for a park at the click before the typing and for one after the
    // typing; a block may ask for both.
    static ZoomSegment zoom(double start, double end, bool atStart, bool whileTyping)
    {
        ZoomSegment z;
        z.start = start;
        z.end = end;
        z.followCursor = true;
        z.followCaret = true;
        z.parkCursorAtStart = atStart;
        z.parkCursor = whileTyping;
        return z;
    }
};

TEST(ParkRuleTest, WeightsAndBoundaries)
{
    const PointerPark pinned{{1, 2}, {4, 5}, {0.5, 0.5}, {}, inf};
    // The weight follows 4t³ in the first half of a window, which reaches 4 × 0.125 = 0.5 in the
    // middle. It is 0 at the outer ends and beyond, and 1 from the end of the arrival to the start
    // of the leave.
    const struct {
        double o;
        double weight;
    } cases[] = {
        {1, 0}, {1.5, 0.5}, {1.25, 4 * 0.25 * 0.25 * 0.25}, {2, 1}, {4, 1}, {4.5, 0.5}, {5, 0}, {0, 0}, {9, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ParkRule::weight(pinned, c.o), c.weight, 1e-12) << c.o;

    // A pinned park blends towards its point by the weight: at 1.5 the x is 0.1 + (0.5 - 0.1) ×
    // 0.5 = 0.3. At full weight the pointer's own position no longer matters.
    const ParkRule rule({pinned});
    EXPECT_EQ(rule.apply({0.1, 0.1}, 1), (PathPoint{0.1, 0.1}));
    EXPECT_EQ(rule.apply({0.1, 0.1}, 3), (PathPoint{0.5, 0.5}));
    EXPECT_EQ(rule.apply({0.1, 0.1}, 5), (PathPoint{0.1, 0.1}));
    const PathPoint half = rule.apply({0.1, 0.1}, 1.5);
    EXPECT_NEAR(half.x, 0.3, 1e-12);

    // A carried park keeps the pointer's own movement shifted by the offset while parked and
    // pulls it back from the point while leaving.
    const ParkRule carried({PointerPark{{1, 2}, {4, 5}, {0.5, 0.5}, {0.2, -0.1}, -inf}});
    const PathPoint parked = carried.apply({0.33, 0.6}, 3);
    EXPECT_NEAR(parked.x, 0.53, 1e-12);
    EXPECT_NEAR(parked.y, 0.5, 1e-12);
    // From the start of the leave the point counts and the offset doesn't: 0.1 + 0.4 × 0.5 = 0.3,
    // where half the offset would give 0.2.
    const PathPoint leaving = carried.apply({0.1, 0.1}, 4.5);
    EXPECT_NEAR(leaving.x, 0.3, 1e-12);
}

TEST(ParkRuleTest, FindsOnlyTheOpenParksAmongMany)
{
    // A thousand parks, every third one leaving over a long window; the look-up must agree with
    // applying every park in order.
    std::vector<PointerPark> parks;
    for (int i = 0; i < 1000; ++i) {
        const double t = i * 2.0;
        // A long leave keeps a park open for 6.5 s while a new one starts every 2 s, so it
        // overlaps the next three. A look-up that stops at the first closed park going back would
        // miss it.
        const double leaveLength = i % 3 == 0 ? 5.5 : 0.45;
        parks.push_back({{t, t + 0.4}, {t + 1, t + 1 + leaveLength}, {0.001 * i, 0.5}, {0.01, 0.02},
                         i % 2 ? inf : -inf});
    }
    const ParkRule rule(parks);
    for (double o = -1; o < 2010; o += 0.137) {
        PathPoint expected{0.3, 0.3};
        // The order matters: each open park bends the result of the ones before it, not the
        // original position.
        for (const PointerPark& park : parks) {
            const double c = ParkRule::weight(park, o);
            if (!(c > 0))
                continue;
            if (o < park.pinnedUntil || o >= park.leave.lower)
                expected = {expected.x + (park.point.x - expected.x) * c, expected.y + (park.point.y - expected.y) * c};
            else
                expected = {expected.x + park.offset.x * c, expected.y + park.offset.y * c};
        }
        const PathPoint got = rule.apply({0.3, 0.3}, o);
        ASSERT_NEAR(got.x, expected.x, 1e-12) << o;
        ASSERT_NEAR(got.y, expected.y, 1e-12) << o;
    }
}

TEST(ParksTest, StartParks)
{
    // The arrival ends at the click at 1.0 s. A set-off before it gives the start if it is near
    // enough, but at least 0.2 s is kept: 0.9 becomes 0.8. Otherwise the arrival takes 0.4 s. A
    // set-off after the typing starts a leave of 0.45 s.
    const struct {
        const char* name;
        double zoomStart;
        std::vector<double> setOffs;
        bool cutOutTheTyping;
        bool made;
        Window arrive;
        Window leave;
    } cases[] = {
        {"no set-off: arrives 0.4 s before the click, stays to the end", 1.7, {}, false, true, {0.6, 1.0}, {inf, inf}},
        {"a key 0.2 s before the block counts", 1.7, {0.7, 3.0}, false, true, {0.7, 1.0}, {3.0, 3.45}},
        {"a set-off too close to the click: 0.2 s arrival", 1.7, {0.9}, false, true, {0.8, 1.0}, {inf, inf}},
        {"a set-off too early is not used", 1.7, {-0.6}, false, true, {0.6, 1.0}, {inf, inf}},
        {"the last key is 0.4 s before the block", 2.3, {}, false, false, {}, {}},
        {"keys cut out of the video", 1.7, {}, true, false, {}, {}},
    };
    for (const auto& c : cases) {
        Typing typing;
        typing.zooms = {Typing::zoom(c.zoomStart, c.zoomStart + 0.5, true, false)};
        ParkInputs in = typing.inputs();
        in.setOffs = c.setOffs;
        // All five keys land on 1.4 in the output, and 1.4 maps back to 2.0, so no key time
        // survives the round trip.
        if (c.cutOutTheTyping) {
            // 1.4 ... 2.0 of the recording removed.
            in.toOutput = [](double t) { return t < 1.4 ? t : t < 2.0 ? 1.4 : t - 0.6; };
            in.toSource = [](double o) { return o < 1.4 ? o : o + 0.6; };
        }
        const auto parks = makeParks(in);
        ASSERT_EQ(parks.size(), c.made ? 1u : 0u) << c.name;
        if (!c.made)
            continue;
        EXPECT_NEAR(parks[0].arrive.lower, c.arrive.lower, 1e-9) << c.name;
        EXPECT_NEAR(parks[0].arrive.upper, c.arrive.upper, 1e-9) << c.name;
        // The difference of two infinities is NaN, so an endless stay is compared by equality and
        // only a finite leave by distance.
        EXPECT_EQ(parks[0].leave.lower == inf, c.leave.lower == inf) << c.name;
        if (c.leave.lower != inf)
            EXPECT_NEAR(parks[0].leave.upper, c.leave.upper, 1e-9) << c.name;
        EXPECT_NEAR(parks[0].point.x, 0.40, 1e-9) << c.name;
        EXPECT_NEAR(parks[0].point.y, 0.50, 1e-9) << c.name;
        EXPECT_EQ(parks[0].pinnedUntil, inf) << c.name;
    }
}

TEST(ParksTest, ClickToTextParkIsMadeOnceForAClick)
{
    Typing typing;
    ParkInputs in = typing.inputs();
    in.clickToText = true;
    const auto alone = makeParks(in);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NEAR(alone[0].arrive.upper, 1.0, 1e-9);

    // The zoom block and clickToText now both ask for a park at the click at 1.0 s. The result
    // must equal the single park from before, not hold it twice.
    typing.zooms = {Typing::zoom(1.7, 2.0, true, false)};
    in = typing.inputs();
    in.clickToText = true;
    EXPECT_EQ(makeParks(in), alone);

    in.clickToText = false;
    typing.zooms.clear();
    EXPECT_TRUE(makeParks(in).empty());
}

TEST(ParksTest, TypingParks)
{
    // A plain arrival takes 0.5 s. Under a hide it starts with the hide and takes 0.3 s, or ends
    // 0.15 s before a short hide does: 2.2 - 0.15 = 2.05. A cut move ends the stay, and the
    // arrival must be over when it begins; 3.05 to 3.2 would be too short, so it starts at 2.9 to
    // keep 0.3 s. The leave lasts as long as the cut move, but at least 0.15 s.
    const struct {
        const char* name;
        std::vector<Window> hides;
        std::vector<Window> cutMoves;
        Window arrive;
        Window leave;
    } cases[] = {
        // Block ends 2 s after the last key with ease 0.7: released 0.35 s before its end.
        {"plain", {}, {}, {3.05, 3.55}, {inf, inf}},
        {"hidden while typing", {{1.92, 3.0}}, {}, {1.92, 2.22}, {inf, inf}},
        {"hidden briefly", {{1.92, 2.2}}, {}, {1.92, 2.05}, {inf, inf}},
        {"a cut moves the pointer", {}, {{3.2, 3.3}}, {2.9, 3.2}, {3.2, 3.35}},
        {"a long cut move", {}, {{3.4, 4.0}}, {3.05, 3.4}, {3.4, 4.0}},
    };
    for (const auto& c : cases) {
        Typing typing;
        typing.zooms = {Typing::zoom(1.0, 3.9, false, true)};
        ParkInputs in = typing.inputs();
        in.hides = c.hides;
        in.cutMoves = c.cutMoves;
        const auto parks = makeParks(in);
        ASSERT_EQ(parks.size(), 1u) << c.name;
        const PointerPark& park = parks[0];
        EXPECT_NEAR(park.arrive.lower, c.arrive.lower, 1e-9) << c.name;
        EXPECT_NEAR(park.arrive.upper, c.arrive.upper, 1e-9) << c.name;
        if (c.leave.lower == inf) {
            EXPECT_EQ(park.leave.lower, inf) << c.name;
        } else {
            EXPECT_NEAR(park.leave.lower, c.leave.lower, 1e-9) << c.name;
            EXPECT_NEAR(park.leave.upper, c.leave.upper, 1e-9) << c.name;
        }
        EXPECT_EQ(park.pinnedUntil, -inf);
        // Beside the caret, in the middle of the zoomed view that holds the caret at its anchor,
        // and sitting there where the arrival ends.
        const auto caret = typing.carets.state(park.arrive.upper - 0.01);
        ASSERT_TRUE(caret);
        EXPECT_NEAR(park.point.x, caret->point.x + (0.5 - 0.6) / 2 + typing.carets.maxCharWidth() * 10 / 7, 1e-9);
        EXPECT_NEAR(park.point.y, caret->point.y, 1e-9);
        // The offset has to be measured from the path where the arrival ends, or the pointer would
        // miss the point by its drift during the arrival.
        const ParkRule rule(parks);
        const PathPoint at = rule.apply(typing.path.position(park.arrive.upper), park.arrive.upper);
        EXPECT_NEAR(at.x, park.point.x, 1e-9) << c.name;
        EXPECT_NEAR(at.y, park.point.y, 1e-9) << c.name;
    }

    // No caret seen near the block: no park.
    Typing typing;
    // The last caret sample is at 1.95 s, about 3 s before this block.
    typing.zooms = {Typing::zoom(5.0, 6.0, false, true)};
    EXPECT_TRUE(makeParks(typing.inputs()).empty());
}

TEST(ParksTest, OverlappingParksHandOver)
{
    Typing typing;
    typing.zooms = {Typing::zoom(1.0, 3.9, true, true)};
    const auto parks = makeParks(typing.inputs());
    ASSERT_EQ(parks.size(), 2u);
    EXPECT_EQ(parks[0].pinnedUntil, inf);
    // Equal windows make the two weights add up to 1 throughout, so the pointer goes straight from
    // one place to the other without swinging back to its own path.
    EXPECT_EQ(parks[0].leave, parks[1].arrive);

    const ParkRule rule(parks);
    EXPECT_EQ(rule.apply(typing.path.position(2), 2), (PathPoint{parks[0].point}));
    // Halfway through the hand-over the pointer is halfway between the two places.
    const double middle = (parks[1].arrive.lower + parks[1].arrive.upper) / 2;
    // At 3.3 s both weights are 0.5. The first park gives (path + point) / 2 and the second adds
    // offset / 2, which together is the mean of the point and the carried position.
    const PathPoint between = rule.apply(typing.path.position(middle), middle);
    const PathPoint carried{typing.path.position(middle).x + parks[1].offset.x,
                            typing.path.position(middle).y + parks[1].offset.y};
    EXPECT_NEAR(between.x, (parks[0].point.x + carried.x) / 2, 1e-9);
}

} // namespace
} // namespace qc::pointer
