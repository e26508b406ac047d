/*
 * Checks the slices in which sound plays on through shortened typing instead of being chopped at
 * each key. For each shortened stretch the map asks a chooser how long to play on before jumping
 * ahead, and then plays the last part of the stretch so that it meets the source that follows. The
 * tests record the chooser's calls as well as the resulting slices.
 */
#include "TimeMapCases.h"

#include <cmath>
#include <limits>

namespace qc::test {
namespace {

// What the chooser is given: where the stretch starts and ends in the source, and how long it
// lasts in the output.
struct Call {
    double start;
    double end;
    double length;
};

TEST(TimeMapContinuousSlices, VoicePlaysOnAndJumpsOnce)
{
    struct Row {
        std::string name;
        Case map;
        double answer;
        std::vector<TimeMap::Slice> slices;
        std::vector<Call> calls;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Four keys share 4 s of source but keep only g each, 4 * g or about 0.286 s in all. With an
    // answer of 0.1, the voice plays from 2 for 0.1 s, then from about 5.814 for the remaining
    // 0.186 s, which ends exactly at 6.
    const Case fourKeys = {.edits = {typing(2, 6)}, .keys = {2, 3, 4, 5}};
    Case withCut = fourKeys;
    withCut.cuts = {cut(3.5, 4.5)};
    // The keys are 0.05 s apart, less than g, so nothing between them is dropped and the chooser
    // is not asked at all.
    const Case fits = {.edits = {typing(2, 10)}, .keys = {2, 2.05, 2.1}};

    const std::vector<Row> rows = {
        {"jump after 0.1 s", fourKeys, 0.1,
         {play(0, 0, 2), play(2, 2, 0.1), play(6 - (4 * g - 0.1), 2.1, 4 * g - 0.1), play(6, 4 * g + 2, 4)},
         {{2, 6, 4 * g}}},
        {"an answer below 0 jumps at once", fourKeys, -5,
         {play(0, 0, 2), play(6 - 4 * g, 2, 4 * g), play(6, 4 * g + 2, 4)}, {{2, 6, 4 * g}}},
        {"an answer past the length never jumps", fourKeys, 100,
         {play(0, 0, 2), play(2, 2, 4 * g), play(6, 4 * g + 2, 4)}, {{2, 6, 4 * g}}},
        {"an answer that is not a number never jumps", fourKeys, nan,
         {play(0, 0, 2), play(2, 2, 4 * g), play(6, 4 * g + 2, 4)}, {{2, 6, 4 * g}}},
        {"a sliver before the jump joins the rest", fourKeys, 0.00005,
         {play(0, 0, 2), play(6 - 4 * g, 2, 4 * g), play(6, 4 * g + 2, 4)}, {{2, 6, 4 * g}}},
        {"a cut inside the typing ends the stretch", withCut, 0.1,
         {play(0, 0, 2), play(2, 2, 0.1), play(3 + g - (2 * g - 0.1), 2.1, 2 * g - 0.1), play(5, 2 + 2 * g, g),
          play(6, 2 + 3 * g, 4)},
         {{2, 3 + g, 2 * g}, {5, 6, g}}},
        {"typing that keeps its pace needs no jump", fits, 0.1,
         {play(0, 0, 2), play(2, 2, 0.1 + g)}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TimeMap map = row.map.build();
        std::vector<Call> calls;
        const auto slices = map.continuousSlices([&](double start, double end, double length) {
            calls.push_back({start, end, length});
            return row.answer;
        });
        expectSlices(slices, row.slices, 1e-6, row.name);
        // The sizes must match before the loop indexes the expected calls. With a cut inside there
        // are two calls, and the second stretch lasts only g, less than the answer of 0.1, so it
        // plays without a jump.
        ASSERT_EQ(calls.size(), row.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_NEAR(calls[i].start, row.calls[i].start, 1e-6);
            EXPECT_NEAR(calls[i].end, row.calls[i].end, 1e-6);
            EXPECT_NEAR(calls[i].length, row.calls[i].length, 1e-6);
        }
    }
}

TEST(TimeMapContinuousSlices, WithoutTypingTheSlicesStandAndAnEmptyChooserNeverJumps)
{
    const Case plain = {.cuts = {cut(2, 3, CutEdit::Transition::slide)}, .holds = {hold(5, 1)}};
    const TimeMap map = plain.build();
    // The chooser here would jump at once if asked, so exact equality shows that cuts and holds
    // alone do not lead to a question.
    EXPECT_EQ(map.continuousSlices([](double, double, double) { return 0.0; }), map.slices());

    const Case fourKeys = {.edits = {typing(2, 6)}, .keys = {2, 3, 4, 5}};
    // Without a chooser the result is that of an answer past the length: the voice plays on for 4
    // * g, then the source goes on from 6.
    expectSlices(fourKeys.build().continuousSlices({}), {play(0, 0, 2), play(2, 2, 4 * g), play(6, 4 * g + 2, 4)},
                 1e-6, "empty chooser");
}

} // namespace
} // namespace qc::test
