/*
 * Feeds the time map numbers that make no sense and checks that it still comes out well formed.
 * Each row of the table builds a map from one kind of bad duration, edit, key, cut or hold and
 * compares it with the expected slices and lists. A second test asks finished maps to convert
 * times that are not finite or lie outside them. Bad values are either dropped, replaced by a
 * default or held at a limit, depending on the field.
 */
#include "TimeMapCases.h"

#include <cmath>
#include <limits>

namespace qc::test {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

using K = KeyKind;
using T = CutEdit::Transition;

TEST(TimeMapBadInput, EachYieldsAPlainMap)
{
    // Rows without a duration use a 10 s recording. play takes source start, output start and
    // length, and still does the same for a held frame. Unusable durations become 0 and huge ones
    // stop at 1e9 s, the same bound used for infinite holds and for a cut from minus infinity. For
    // skipped keys, removedKeys counts places in the caller's list: the delete at index 1 has no
    // valid time and removes nothing, while the one at index 3 removes the character at index 2,
    // giving {2, 3}. A NaN pace means one key per second, so two keys in a 4 s section keep 2 s.
    const std::vector<Case> rows = {
        {.name = "duration not a number", .duration = nan, .slices = {play(0, 0, 0)}, .outputDuration = 0},
        {.name = "negative duration", .duration = -5, .slices = {play(0, 0, 0)}, .outputDuration = 0},
        {.name = "infinite duration", .duration = inf, .slices = {play(0, 0, 0)}, .outputDuration = 0},
        {.name = "absurd duration", .duration = 1e12, .slices = {play(0, 0, 1e9)}, .outputDuration = 1e9},
        {.name = "edit with a start that is not a number", .edits = {typing(nan, 6)}, .keys = {2, 3, 4},
         .slices = {play(0, 0, 10)}, .typingSpans = std::vector<TimeMap::Range>{}},
        {.name = "edit reaching to infinity ends with the recording", .edits = {typing(2, inf)}, .keys = {2, 3},
         .slices = {play(0, 0, 2 + g), play(3, 2 + g, g)}, .typingSpans = std::vector<TimeMap::Range>{{2, 10}}},
        {.name = "edits outside the recording or reversed", .edits = {typing(20, 30), typing(-5, -1), typing(6, 2)},
         .keys = {-3, -2, 2, 3, 21, 22}, .slices = {play(0, 0, 10)}},
        {.name = "keys that are not numbers are skipped, positions stay the caller's",
         .edits = {typing(2, 6, 14, false, true)}, .keys = {2, nan, 3, 3.5, 4, inf},
         .kinds = std::vector<KeyKind>{K::character, K::deleteKey, K::character, K::deleteKey, K::character,
                                       K::character},
         .slices = {play(0, 0, 2 + g), play(4, 2 + g, g), play(6, 2 + 2 * g, 4)},
         .removedKeys = std::set<std::size_t>{2, 3}},
        {.name = "pace not a number targets a second", .edits = {typing(2, 6, nan)}, .keys = {2, 4},
         .slices = {play(0, 0, 3), play(4, 3, 1), play(6, 4, 4)}},
        {.name = "infinite pace leaves only the stretch before the first key", .edits = {typing(2, 6, inf)},
         .keys = {2, 3, 4}, .slices = {play(0, 0, 2), play(6, 2, 4)}, .outputDuration = 6},
        {.name = "speech time not a number is as if unset", .edits = {typing(2, 6, 14, false, false, nan)},
         .keys = {2, 3}, .slices = {play(0, 0, 2 + g), play(3, 2 + g, g), play(6, 2 + 2 * g, 4)}},
        {.name = "infinite speech time stretches to the section end", .edits = {typing(2, 6, 14, false, false, inf)},
         .keys = {2, 3}, .slices = {play(0, 0, 10)}, .outputDuration = 10},
        {.name = "cut with an end that is not a number is ignored", .cuts = {cut(2, nan), cut(nan, 3)},
         .slices = {play(0, 0, 10)}, .mergedCuts = std::vector<TimeMap::Range>{},
         .cutJumps = std::vector<TimeMap::CutJump>{}},
        {.name = "cut from minus infinity", .cuts = {cut(-inf, 3)}, .slices = {play(3, 0, 7)},
         .mergedCuts = std::vector<TimeMap::Range>{{-1e9, 3}}, .cutJumps = std::vector<TimeMap::CutJump>{}},
        {.name = "overlapping and unsorted cuts merge", .cuts = {cut(6, 7), cut(3, 4), cut(2, 5)},
         .slices = {play(0, 0, 2), play(5, 2, 1), play(7, 3, 3)},
         .mergedCuts = std::vector<TimeMap::Range>{{2, 5}, {6, 7}},
         .cutJumps = std::vector<TimeMap::CutJump>{{2, 2, 5, 0}, {3, 6, 7, 0}}},
        {.name = "transition length not a number counts as the usual 0.45 s",
         .cuts = {cut(4, 6, T::slide, nan)}, .slices = {play(0, 0, 4), play(6, 4, 4)},
         .cutJumps = std::vector<TimeMap::CutJump>{{4, 4, 6, 0.225}}},
        {.name = "hold lengths that are not numbers or negative are ignored",
         .holds = {hold(5, nan), hold(5, -2)}, .slices = {play(0, 0, 10)}},
        {.name = "hold at a point that is not a number goes to the end", .holds = {hold(nan, 1)},
         .slices = {play(0, 0, 10), still(9.99, 10, 1, true)}},
        {.name = "infinite hold is held within the longest length", .holds = {hold(5, inf)},
         .slices = {play(0, 0, 5), still(4.99, 5, 1e9, true), play(5, 5 + 1e9, 5)}},
        {.name = "a hold past the end of an empty recording", .duration = 0, .holds = {hold(3, 1)},
         .slices = {play(0, 0, 0)}, .outputDuration = 0},
        {.name = "holds on an empty recording", .duration = 0, .holds = {hold(-1, 2), hold(0, 1)},
         .slices = {still(0, 0, 2, true), still(0, 2, 1, true)}, .outputDuration = 3},
    };
    // A negative hold point means the end of the kept video, which is why hold(-1, 2) lands on an
    // empty recording at 0 while hold(3, 1), past its end, is never placed.
    for (const auto& row : rows)
        check(row);
}

TEST(TimeMapBadInput, ConversionsOfOddTimes)
{
    // With 2 s cut from 10 s the output lasts 8 s. Times beyond either end stop there, so plus
    // infinity gives 8 in the output and 10 in the source; NaN counts as the start.
    const TimeMap map = Case{.cuts = {cut(4, 6)}}.build();
    EXPECT_EQ(map.output(nan), 0);
    EXPECT_EQ(map.output(-inf), 0);
    EXPECT_EQ(map.output(inf), 8);
    EXPECT_EQ(map.source(nan), 0);
    EXPECT_EQ(map.source(-inf), 0);
    EXPECT_EQ(map.source(inf), 10);

    // Even a map built from nothing holds one slice, so conversions always have a slice to land
    // on.
    const TimeMap empty;
    ASSERT_EQ(empty.slices().size(), 1u);
    EXPECT_EQ(empty.outputDuration(), 0);
    EXPECT_EQ(empty.output(3), 0);
    EXPECT_EQ(empty.source(3), 0);
}

} // namespace
} // namespace qc::test
