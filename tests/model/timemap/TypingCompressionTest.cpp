/*
 * Pins down how typing edits shorten a recording, with results worked out by hand. Each row gives
 * sections, key times and sometimes kinds, and lists the slices that must come out; the shared
 * check builds the map and compares. Expected times are mostly written in steps of g, one key's
 * share at pace 14, so a row shows how many keys have played so far. The second test looks at the
 * source times just before a frame hold, where the picture already stands still.
 */
#include "TimeMapCases.h"

namespace qc::test {
namespace {

using K = KeyKind;

// Inside a section each kept key plays from its own time for one target, 1/pace seconds, and the
// rest of the gap to the next key is dropped. With keys at 2, 3, 4 and 5 in a section from 2 to 6,
// the four seconds shrink to 4 * g and the output lasts 6 + 4 * g. The first key's slice carries
// straight on from the material before it, so both appear as one slice. A source time in a dropped
// gap maps to the start of the next slice: 3.5 gives 2 + 2 * g.
TEST(TimeMapTyping, WorkedExamples)
{
    // A key cannot play past the next one: at pace 0.5 the key at 0 gets only 0.5 s of its
    // one-second target, the key at 0.5 a full second, hence one slice of 1.5. Speech until 3.5
    // asks typing to last until 3.8, so four keys share 1.8 s, 0.45 each. In the typo row the
    // target is 4.8, but the kept keys offer only 0.5 + 1 + 1 = 2.5 s from 2, so a still adds the
    // missing 0.3. Easing over nine keys adds up to 15 * g instead of 9 * g.
    const std::vector<Case> rows = {
        {
            .name = "no edits: the identity, clamped to the recording",
            .slices = {play(0, 0, 10)},
            .outputDuration = 10,
            .removedKeys = std::set<std::size_t>{},
            .typingSpans = std::vector<TimeMap::Range>{},
            .outputs = {{-1, 0}, {0, 0}, {3.25, 3.25}, {10, 10}, {11, 10}},
            .sources = {{-1, 0}, {0, 0}, {7.5, 7.5}, {10, 10}, {12, 10}},
        },
        {
            .name = "empty recording",
            .duration = 0,
            .slices = {play(0, 0, 0)},
            .outputDuration = 0,
            .outputs = {{0, 0}, {5, 0}},
            .sources = {{0, 0}, {5, 0}},
        },
        {
            .name = "four keys at pace 14; the first key's slice merges into the one before",
            .edits = {typing(2, 6)},
            .keys = {2, 3, 4, 5},
            .slices = {play(0, 0, 2 + g), play(3, 2 + g, g), play(4, 2 + 2 * g, g), play(5, 2 + 3 * g, g),
                       play(6, 2 + 4 * g, 4)},
            .outputDuration = 6 + 4 * g,
            .removedKeys = std::set<std::size_t>{},
            .typingSpans = std::vector<TimeMap::Range>{{2, 6}},
            .outputs = {{3.5, 2 + 2 * g}, {2.5, 2 + g}, {6, 2 + 4 * g}, {8, 4 + 4 * g}},
            .sources = {{2.1, 3 + (2.1 - 2 - g)}, {1, 1}, {2 + 4 * g + 1, 7}},
        },
        {
            .name = "easing: the first and last keys get 2.5 targets",
            .edits = {typing(2, 6, 14, true)},
            .keys = {2, 3, 4, 5},
            .slices = {play(0, 0, 2 + 2.5 * g), play(3, 2 + 2.5 * g, g), play(4, 2 + 3.5 * g, g),
                       play(5, 2 + 4.5 * g, 2.5 * g), play(6, 2.5, 4)},
            .outputDuration = 6.5,
        },
        {
            .name = "easing has no effect with two kept keys",
            .edits = {typing(2, 6, 14, true)},
            .keys = {2, 3},
            .slices = {play(0, 0, 2 + g), play(3, 2 + g, g), play(6, 2 + 2 * g, 4)},
            .outputDuration = 6 + 2 * g,
        },
        {
            .name = "easing over nine keys ramps over three on each side",
            .edits = {typing(0, 9, 14, true)},
            .keys = {0, 1, 2, 3, 4, 5, 6, 7, 8},
            .slices = {play(0, 0, 2.5 * g), play(1, 2.5 * g, 41.0 / 18 * g), play(2, 86.0 / 18 * g, 11.0 / 9 * g),
                       play(3, 6 * g, g), play(4, 7 * g, g), play(5, 8 * g, g), play(6, 9 * g, 11.0 / 9 * g),
                       play(7, (10 + 2.0 / 9) * g, 41.0 / 18 * g), play(8, 12.5 * g, 2.5 * g), play(9, 15 * g, 1)},
            .outputDuration = 1 + 15 * g,
        },
        {
            .name = "pace 1 or less targets a whole second",
            .edits = {typing(0, 6, 0.5), typing(6, 10, -3)},
            .keys = {0, 0.5, 3, 6, 8},
            .slices = {play(0, 0, 1.5), play(3, 1.5, 1), play(6, 2.5, 1), play(8, 3.5, 1)},
            .outputDuration = 4.5,
        },
        {
            .name = "speech stretch: the typing lasts until 0.3 s after the voice",
            .edits = {typing(2, 6, 14, false, false, 3.5)},
            .keys = {2, 3, 4, 5},
            .slices = {play(0, 0, 2.45), play(3, 2.45, 0.45), play(4, 2.9, 0.45), play(5, 3.35, 0.45),
                       play(6, 3.8, 4)},
            .outputDuration = 7.8,
            .tolerance = 1e-8,
        },
        {
            .name = "speech before the typing ends changes nothing",
            .edits = {typing(2, 6, 14, false, false, 1)},
            .keys = {2, 3, 4, 5},
            .slices = {play(0, 0, 2 + g), play(3, 2 + g, g), play(4, 2 + 2 * g, g), play(5, 2 + 3 * g, g),
                       play(6, 2 + 4 * g, 4)},
        },
        {
            .name = "typos are cut and a still fills what the typing cannot",
            .edits = {typing(2, 5, 14, false, true, 4.5)},
            .keys = {2.0, 2.5, 2.6, 3.0, 4.0},
            .kinds = std::vector<KeyKind>{K::character, K::character, K::deleteKey, K::character, K::character},
            .slices = {play(0, 0, 2.5), play(3, 2.5, 2), still(4.99, 4.5, 0.3, false), play(5, 4.8, 5)},
            .outputDuration = 9.8,
            .removedKeys = std::set<std::size_t>{1, 2},
            .typingSpans = std::vector<TimeMap::Range>{{2, 5}},
            // Inside the last 0.01 s before the still the picture already stands still.
            .outputs = {{4.5, 4.0}, {4.995, 4.5}, {5, 4.8}},
            .sources = {{4.6, 4.99}, {4.8, 5}},
        },
        {
            .name = "removed keys are positions in the caller's unsorted keys",
            .edits = {typing(2, 5, 14, false, true, 4.5)},
            .keys = {4.0, 2.6, 2.0, 3.0, 2.5},
            .kinds = std::vector<KeyKind>{K::character, K::deleteKey, K::character, K::character, K::character},
            .slices = {play(0, 0, 2.5), play(3, 2.5, 2), still(4.99, 4.5, 0.3, false), play(5, 4.8, 5)},
            .removedKeys = std::set<std::size_t>{4, 1},
        },
        {
            .name = "kinds of another length: no typos",
            .edits = {typing(2, 5, 14, false, true)},
            .keys = {2.0, 2.5, 2.6, 3.0, 4.0},
            .kinds = std::vector<KeyKind>{K::character, K::character, K::deleteKey, K::character},
            .slices = {play(0, 0, 2 + g), play(2.5, 2 + g, g), play(2.6, 2 + 2 * g, g), play(3, 2 + 3 * g, g),
                       play(4, 2 + 4 * g, g), play(5, 2 + 5 * g, 5)},
            .removedKeys = std::set<std::size_t>{},
        },
        {
            .name = "typo removal off keeps the typos",
            .edits = {typing(2, 5, 14, false, false)},
            .keys = {2.0, 2.5, 2.6, 3.0, 4.0},
            .kinds = std::vector<KeyKind>{K::character, K::character, K::deleteKey, K::character, K::character},
            .slices = {play(0, 0, 2 + g), play(2.5, 2 + g, g), play(2.6, 2 + 2 * g, g), play(3, 2 + 3 * g, g),
                       play(4, 2 + 4 * g, g), play(5, 2 + 5 * g, 5)},
            .removedKeys = std::set<std::size_t>{},
        },
        {
            .name = "one kept key: no effect, even with typos found",
            .edits = {typing(2, 6, 14, false, true)},
            .keys = {2.5, 3, 3.5},
            .kinds = std::vector<KeyKind>{K::character, K::character, K::deleteKey},
            .slices = {play(0, 0, 10)},
            .removedKeys = std::set<std::size_t>{},
            .typingSpans = std::vector<TimeMap::Range>{},
        },
        {
            .name = "a key at the section end is outside, one at its start inside",
            .edits = {typing(2, 5)},
            .keys = {2, 3, 5},
            .slices = {play(0, 0, 2 + g), play(3, 2 + g, g), play(5, 2 + 2 * g, 5)},
            .typingSpans = std::vector<TimeMap::Range>{{2, 5}},
        },
        {
            .name = "the later of two overlapping edits starts where the earlier ended",
            .edits = {typing(4, 8), typing(2, 6)},
            .keys = {2, 3, 4, 5, 6.5, 7},
            .slices = {play(0, 0, 2 + g), play(3, 2 + g, g), play(4, 2 + 2 * g, g), play(5, 2 + 3 * g, g),
                       play(6, 2 + 4 * g, 0.5 + g), play(7, 2.5 + 5 * g, g), play(8, 2.5 + 6 * g, 2)},
            .outputDuration = 4.5 + 6 * g,
            .typingSpans = std::vector<TimeMap::Range>{{2, 6}, {6.5, 8}},
        },
        {
            .name = "a section past the recording's end is cut short there",
            .edits = {typing(7, 30)},
            .keys = {7, 8, 9, 12},
            .slices = {play(0, 0, 7 + g), play(8, 7 + g, g), play(9, 7 + 2 * g, g)},
            .outputDuration = 7 + 3 * g,
            .typingSpans = std::vector<TimeMap::Range>{{7, 10}},
            .outputs = {{9.5, 7 + 3 * g}, {10, 7 + 3 * g}},
        },
    };
    // A failed assertion ends only its own row, so one run reports all rows that are wrong.
    for (const auto& row : rows)
        check(row);
}

// The still takes its picture from 4.99, slightly before the hold at 5, while the play slice
// before it still runs up to 5. Source times from 4.99 up to 5 therefore lie in both, and the map
// must answer with the still's end, 5 + 2 = 7. Otherwise output would jump back and forth between
// the two. In the other direction, each output second inside the still gives 4.99, and 7 gives 5
// again.
TEST(TimeMapTyping, HoldFramePointMapsToTheEndOfItsStill)
{
    // The duration is left at 10, so the two seconds of the hold come on top: the last slice runs
    // from 7 to 12 in the output.
    const Case row = {
        .name = "hold at 5",
        .holds = {hold(5, 2)},
        .slices = {play(0, 0, 5), still(4.99, 5, 2, true), play(5, 7, 5)},
        .outputs = {{4.98, 4.98}, {4.99, 7}, {4.995, 7}, {5, 7}, {5.5, 7.5}},
        .sources = {{6, 4.99}, {7, 5}},
    };
    check(row);
}

} // namespace
} // namespace qc::test
