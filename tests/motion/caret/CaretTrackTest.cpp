/*
 * Checks how caret samples and key presses are combined into a track that tells where the text
 * caret is at a given time. Samples are dated back to the key that moved them, strays are dropped,
 * and presses without a sample get positions worked out from their neighbours or from a character
 * width. Positions are fractions of the screen, so widths in points depend on the screen size
 * passed in. The Typing helper builds the key lists, and the tests read the result through state
 * and entries.
 */
#include "motion/caret/CaretTrack.h"

#include <gtest/gtest.h>

#include <limits>

namespace qc {
namespace {

const PathPoint screen{1600, 1000};

// The sample has no width and a height of 0.01, so the track's point lies 0.005 below the y given
// here, at the caret's middle.
CaretSample caret(double t, double x, double y)
{
    return {t, x, y, 0, 0.01, true};
}

// Collects key times and kinds side by side. Both lists grow in press, so entry i of one belongs
// to entry i of the other.
struct Typing {
    std::vector<double> keys;
    std::vector<KeyKind> kinds;

    Typing& press(double t, KeyKind kind = KeyKind::character)
    {
        keys.push_back(t);
        kinds.push_back(kind);
        return *this;
    }
    Typing& run(double from, int count, double gap, KeyKind kind = KeyKind::character)
    {
        for (int i = 0; i < count; ++i)
            press(from + i * gap, kind);
        return *this;
    }
    CaretTrack track(const std::vector<CaretSample>& carets, std::vector<double> switches = {}) const
    {
        return CaretTrack(carets, keys, std::span<const KeyKind>(kinds), screen, switches);
    }
};

TEST(CaretTrackTest, NoCaretsNoState)
{
    const auto track = Typing().run(1, 10, 0.1).track({});
    for (const double t : {-1.0, 0.0, 1.5, 100.0})
        EXPECT_FALSE(track.state(t)) << t;
    // The widest character is 7 points on a screen 1600 wide, and it is known even without a
    // caret.
    EXPECT_DOUBLE_EQ(track.maxCharWidth(), 7.0 / 1600);
}

TEST(CaretTrackTest, SamplesAreDatedToTheKeyPressThatMovedThem)
{
    const struct {
        const char* name;
        std::optional<KeyKind> key; // pressed at 2.00; none: no key at all
        bool withKinds;
        double seen;
        bool typed;
    } cases[] = {
        {"character", KeyKind::character, true, 2.0, true},
        {"navigation", KeyKind::navigation, true, 2.0, false},
        {"no key near", std::nullopt, true, 2.1, false},
        {"no kinds recorded", std::nullopt, false, 2.1, true},
    };
    for (const auto& c : cases) {
        // This press is 1.6 s before the sample, too early to date it, and it must not produce an
        // entry of its own.
        std::vector<double> keys{0.5};
        std::vector<KeyKind> kinds{KeyKind::character};
        if (c.key) {
            keys.push_back(2.0);
            kinds.push_back(*c.key);
        }
        const std::vector<CaretSample> samples{caret(2.1, 0.3, 0.4)};
        const CaretTrack track(samples, keys, c.withKinds ? std::optional(std::span<const KeyKind>(kinds)) : std::nullopt,
                               screen, {});
        const auto st = track.state(5);
        ASSERT_TRUE(st) << c.name;
        EXPECT_EQ(st->seen, c.seen) << c.name;
        EXPECT_EQ(st->typed, c.typed) << c.name;
        EXPECT_EQ(st->point, (PathPoint{0.3, 0.405})) << c.name;
        EXPECT_FALSE(track.state(c.seen - 0.001)) << c.name;
    }
}

TEST(CaretTrackTest, InsideAFieldTheCaretIsCountedFromTheKeys)
{
    // A sample that is not exact is a whole field: it runs from x 0.2 to 0.5, and its middle is at
    // y 0.51.
    const std::vector<CaretSample> field{{1, 0.2, 0.5, 0.3, 0.02, false}};
    Typing typing;
    typing.run(2, 80, 0.1);
    const auto track = typing.track(field);
    const auto at = [&](double t) { return track.state(t)->point; };
    EXPECT_DOUBLE_EQ(at(1.5).x, 0.2);
    EXPECT_NEAR(at(2.45).x, 0.22, 1e-12); // five characters of 0.004
    EXPECT_DOUBLE_EQ(at(2.45).y, 0.51);
    // The 75th press fills the field, as 75 characters of 0.004 make its width of 0.3. The five
    // presses after it leave the caret at the right edge.
    EXPECT_NEAR(at(2 + 74 * 0.1 + 0.05).x, 0.5, 1e-12);
    EXPECT_NEAR(at(100).x, 0.5, 1e-12);

    // Deletes take characters back, never past the field's left edge.
    Typing deleting;
    deleting.run(2, 5, 0.1).press(2.6, KeyKind::deleteKey);
    // The first delete leaves four characters, 0.216. Ten more stop at zero instead of counting
    // below it, so the two characters typed afterwards give 0.208.
    deleting.run(3, 10, 0.1, KeyKind::deleteKey).run(5, 2, 0.1);
    const auto back = deleting.track(field);
    EXPECT_NEAR(back.state(2.65)->point.x, 0.216, 1e-12);
    EXPECT_NEAR(back.state(4.5)->point.x, 0.2, 1e-12);
    EXPECT_NEAR(back.state(5.15)->point.x, 0.208, 1e-12);
}

TEST(CaretTrackTest, AnApplicationSwitchEndsTheCaret)
{
    // The switch time itself already belongs to the state without a caret.
    const auto track = Typing().track({caret(1, 0.3, 0.3)}, {2.0});
    EXPECT_TRUE(track.state(1.99));
    EXPECT_FALSE(track.state(2.0));
    EXPECT_FALSE(track.state(5));
    EXPECT_FALSE(track.state(std::numeric_limits<double>::quiet_NaN()));
}

TEST(CaretTrackTest, FillsCaretsOfKeystrokesNeverObserved)
{
    // Observed at the 1st and 5th of five presses: the three between are spaced evenly.
    Typing typing;
    // A gap of 0.125 is exact in binary, so the times asked for below fall precisely on the
    // presses.
    typing.run(1, 5, 0.125);
    const auto between = typing.track({caret(1.05, 0.1, 0.3), caret(1.55, 0.2, 0.3)});
    ASSERT_EQ(between.entries().size(), 5u);
    for (int i = 1; i <= 3; ++i) {
        const auto st = between.state(1 + i * 0.125);
        EXPECT_NEAR(st->point.x, 0.1 + 0.025 * i, 1e-12) << i;
        EXPECT_TRUE(st->typed);
    }

    // Observed at the 6th and 7th of nine presses: the five before are filled backwards at
    // the line's pace, the two after forwards.
    Typing longer;
    longer.run(1, 9, 0.1);
    // The samples belong to the presses at 1.5 and 1.6, which gives a pace of 0.01 a press: five
    // steps back from 0.2 reach 0.15, two steps on from 0.21 reach 0.23.
    const auto both = longer.track({caret(1.52, 0.2, 0.3), caret(1.62, 0.21, 0.3)});
    EXPECT_NEAR(both.state(1.0)->point.x, 0.15, 1e-12);
    EXPECT_NEAR(both.state(1.81)->point.x, 0.23, 1e-12);

    // Forwards with no other caret on the line: one widest character a press, at most 60.
    Typing many;
    many.run(1, 100, 0.1);
    const auto forwards = many.track({caret(1.02, 0.1, 0.3)});
    // The observed press plus the 60 filled ones.
    EXPECT_EQ(forwards.entries().size(), 61u);
    EXPECT_NEAR(forwards.state(100)->point.x, 0.1 + 60 * 7.0 / 1600, 1e-12);
    // A pause of 1.5 s ends the filling.
    Typing paused;
    paused.run(1, 3, 0.1).run(2.7, 3, 0.1);
    EXPECT_EQ(paused.track({caret(1.02, 0.1, 0.3)}).entries().size(), 3u);
}

TEST(CaretTrackTest, JitterWithinALineIsFlattened)
{
    Typing typing;
    typing.run(1, 3, 1);
    const auto track = typing.track({caret(1.01, 0.1, 0.300), caret(2.01, 0.2, 0.303), caret(3.01, 0.3, 0.299)});
    // The result is 0.300 plus half the caret's height. Averaging the three samples would give
    // about 0.3057 instead.
    for (const double t : {1.5, 2.5, 3.5})
        EXPECT_DOUBLE_EQ(track.state(t)->point.y, 0.305) << t;
}

TEST(CaretTrackTest, StrayLinesAndReturnsAreDropped)
{
    // The middle sample jumps to another line and the last one comes back. Without a Return
    // between them the jump is not believable.
    const std::vector<CaretSample> carets{caret(1.05, 0.1, 0.3), caret(1.35, 0.4, 0.5), caret(1.65, 0.13, 0.3)};
    const auto onOtherLine = [](const CaretTrack& t) {
        return std::any_of(t.entries().begin(), t.entries().end(), [](const auto& e) { return e.point.y > 0.4; });
    };
    Typing plain;
    plain.run(1, 11, 0.1);
    EXPECT_FALSE(onOtherLine(plain.track(carets)));
    Typing withReturn;
    // Gives the same eleven press times as above, with the third press now a Return, so the kind
    // alone decides.
    withReturn.run(1, 2, 0.1).press(1.2, KeyKind::returnKey).run(1.3, 8, 0.1);
    EXPECT_TRUE(onOtherLine(withReturn.track(carets)));

    // A caret dated to a Return press stays only when it went down by about one line.
    for (const auto& [down, stays] : {std::pair{0.02, true}, std::pair{0.1, false}, std::pair{0.0, false}}) {
        Typing typing;
        typing.press(1).press(1.2, KeyKind::returnKey);
        // A step of 0.02 is two caret heights and passes as the next line; 0.1 is ten heights, and
        // 0 is no new line.
        const auto track = typing.track({caret(1.05, 0.1, 0.3), caret(1.25, 0.1, 0.3 + down)});
        EXPECT_EQ(track.entries().size(), stays ? 2u : 1u) << down;
    }
}

TEST(CaretTrackTest, BadInputGivesADefinedTrack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<CaretSample> samples{caret(nan, 0.1, 0.1), caret(3, 0.2, 0.2), caret(1, 0.1, 0.1),
                                           caret(2, 5, 0.1), {1.5, 0.1, 0.1, 0.9, 0.1, false}};
    const std::vector<double> keys{nan, 4, 0.5};
    const std::vector<KeyKind> kinds{KeyKind::character};
    // One kind for three keys, a screen without size and a switch at no valid time must not
    // disturb the two good samples, which also arrive out of order.
    const CaretTrack track(samples, keys, std::span<const KeyKind>(kinds), {0, 0}, std::vector{nan});
    ASSERT_EQ(track.entries().size(), 2u); // off screen and too wide samples are left out
    EXPECT_EQ(track.state(1.5)->point.x, 0.1);
    EXPECT_DOUBLE_EQ(track.state(1.5)->point.y, 0.105);
    EXPECT_EQ(track.keyTimes(), (std::vector<double>{0.5, 4}));
}

} // namespace
} // namespace qc
