// What a record made from a journal keeps of entries that no movie can show.
#include "model/pointer/TrackBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc {
namespace {

// Stands for a value that isn't finite, in a position, a time and an offset.
constexpr double endless = std::numeric_limits<double>::infinity();

TEST(TrackBounds, KeepsWhatLiesOnTheMovieAndSaysHowMuchWentElsewhere)
{
    // Each list mixes entries on the 4 s movie with entries off it, so one call shows the rule for
    // each kind and the total left out.
    CursorTrack track;
    track.screenWidth = 1280;
    track.screenHeight = 720;
    // Both ends of the movie count as on it: 0 and 4 stay, 4.01 goes. Of the two samples before 0,
    // -3 goes because -0.5 is nearer to the start.
    track.samples = {{-3, 0.1, 0.1, 0}, {-0.5, 0.2, 0.2, 0}, {0, 0.3, 0.3, 0}, {4, 0.4, 0.4, 0},
                     {4.01, 0.5, 0.5, 0}, {1, 1e300, 0.5, 0}, {2, 0.5, -endless, 0}};
    // Clicks get no such allowance before the start, so -1 goes as well as 9.
    track.clicks = {{1, 0.5, 0.5, 0}, {-1, 0.5, 0.5, 0}, {9, 0.5, 0.5, 0}};
    track.keys = std::vector<double>{0.5, -2, 3, NAN};
    track.keyKinds = std::vector<std::int64_t>{0, 1, 2, 3};
    // {3, 1} ends before it starts and {5, 6} lies past the end, so both go. {3.5, 9} is cut to
    // {3.5, 4} and isn't counted as left out.
    track.pauses = std::vector<std::pair<double, double>>{{1, 2}, {3, 1}, {3.5, 9}, {5, 6}};
    track.cameraOffset = endless;

    const auto [kept, leftOut] = withinMovie(track, 4.0, std::pair{640, 360});
    ASSERT_EQ(kept.samples.size(), 3u);
    EXPECT_EQ(kept.samples[0].t, -0.5) << "the last sample before the picture starts stays";
    EXPECT_EQ(kept.samples[0].x, 0.2);
    EXPECT_EQ(kept.samples[2].t, 4);
    EXPECT_EQ(kept.clicks.size(), 1u);
    EXPECT_EQ(kept.keys, (std::vector<double>{0.5, 3}));
    EXPECT_EQ(kept.keyKinds, (std::vector<std::int64_t>{0, 2})) << "each kind goes with its key";
    EXPECT_EQ(kept.pauses, (std::vector<std::pair<double, double>>{{1, 2}, {3.5, 4}}));
    EXPECT_FALSE(kept.cameraOffset);
    EXPECT_EQ(kept.screenWidth, 1280) << "a sound size stays";
    // Samples: before 0 but not last, past the end, two far away; clicks 2; keys 2; pauses 2; offset.
    EXPECT_EQ(leftOut, 4u + 2 + 2 + 2 + 1);
}

TEST(TrackBounds, ScreenSizeComesFromTheMovieWhenTheJournalHasNoneThatFits)
{
    // Width and height are kept or replaced as a pair: a width of 1e308 costs the good 720 too,
    // and the movie's 640 by 360 takes over.
    struct Case {
        double width, height;
        std::optional<std::pair<int, int>> pixels;
        double keptWidth, keptHeight;
        std::size_t leftOut;
    };
    // A size of 0 by 0 means none was recorded, so replacing it counts nothing. A width of -5 is
    // counted, and with no movie size to take instead both become 0.
    for (const Case& c : {Case{1e308, 720, std::pair{640, 360}, 640, 360, 1}, Case{0, 0, std::pair{640, 360}, 640, 360, 0},
                          Case{-5, 720, std::nullopt, 0, 0, 1}, Case{1440, 900, std::pair{640, 360}, 1440, 900, 0}}) {
        CursorTrack track;
        track.screenWidth = c.width;
        track.screenHeight = c.height;
        const auto [kept, leftOut] = withinMovie(track, std::nullopt, c.pixels);
        EXPECT_EQ(kept.screenWidth, c.keptWidth) << c.width;
        EXPECT_EQ(kept.screenHeight, c.keptHeight) << c.width;
        EXPECT_EQ(leftOut, c.leftOut) << c.width;
    }
}

TEST(TrackBounds, WithoutTheMovieNothingBeforeItsStartOrNotFiniteIsKept)
{
    CursorTrack track;
    track.screenWidth = 100;
    track.screenHeight = 100;
    // Of the two samples before 0 the later one, -2, stays. The far earlier one and the endless
    // one make up the 2 left out.
    track.samples = {{-999999995, 0.5, 0.5, 0}, {-2, 0.1, 0.1, 0}, {0.5, 0.5, 0.5, 0}, {1e9, 0.5, 0.5, 0}, {endless, 0.5, 0.5, 0}};
    const auto [kept, leftOut] = withinMovie(track, std::nullopt, std::nullopt);
    ASSERT_EQ(kept.samples.size(), 3u);
    EXPECT_EQ(kept.samples[0].t, -2);
    EXPECT_EQ(kept.samples[0].x, 0.1);
    EXPECT_EQ(kept.samples[2].t, 1e9) << "with no length known, nothing is past the end";
    EXPECT_EQ(leftOut, 2u);
}

} // namespace
} // namespace qc
