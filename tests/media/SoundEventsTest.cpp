/*
 * Checks how recorded presses, keys and drags turn into a list of timed sounds, and how the
 * pointer's movement turns into a speed curve for a drag. events() reads a cursor track through a
 * TimeMap, which drops what was cut and moves the rest to movie time; its two switches turn on key
 * sounds and click sounds, and the last argument lists the drags. The tests hand-build the track
 * and the map and compare kinds, times and lengths. dragSpeed() needs the track alone.
 */
#include "media/effects/SoundEvents.h"

#include <gtest/gtest.h>

namespace qc::SoundEffects {
namespace {

using Kinds = std::vector<Kind>;

// Keeps the order of the list, so a comparison of kinds also checks the order in which events()
// returns them.
Kinds kindsOf(const std::vector<Event>& events)
{
    Kinds kinds;
    for (const Event& e : events)
        kinds.push_back(e.kind);
    return kinds;
}

// With a hard transition, times after the cut move earlier by its whole length: for a cut from 2
// to 3, a key at 3.0 sounds at 2.0.
TimeMap mapWithCut(double lower, double upper)
{
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = lower;
    cut.end = upper;
    cut.transition = CutEdit::Transition::hard;
    const std::vector<CutEdit> cuts{cut};
    return TimeMap(20, {}, {}, std::nullopt, cuts, {});
}

TimeMap plainMap()
{
    return TimeMap(20, {}, {}, std::nullopt, {}, {});
}

// Serves for releases as well as presses, since both are recorded as a ClickEvent.
ClickEvent press(double t, std::int64_t button = 0)
{
    return {t, 0.5, 0.5, button};
}

TEST(SoundEventsTest, PressesPairWithTheirReleasesIntoClicksOrHeldButtons)
{
    struct Case {
        std::string name;
        std::vector<ClickEvent> clicks;
        std::optional<std::vector<ClickEvent>> releases;
        Kinds expected;
    };
    // A button held for 0.25 s or longer gives a down and an up sound, a shorter hold one click.
    // 1.25 - 1 is exact in binary, so that row really tests the limit. A release serves one press:
    // with two presses and one release, the press left over becomes a click, just as when the
    // release is of another button or comes too early.
    const std::vector<Case> cases{
        {"held 0.30 s", {press(1)}, std::vector{press(1.30)}, {Kind::mouseDown, Kind::mouseUp}},
        {"quick 0.20 s", {press(1)}, std::vector{press(1.20)}, {Kind::click}},
        {"exactly 0.25 s", {press(1)}, std::vector{press(1.25)}, {Kind::mouseDown, Kind::mouseUp}},
        {"no releases recorded", {press(1)}, std::nullopt, {Kind::click}},
        {"one release for two presses", {press(2), press(1)}, std::vector{press(2.5)},
         {Kind::mouseDown, Kind::mouseUp, Kind::click}},
        {"release of another button", {press(1, 0)}, std::vector{press(1.5, 1)}, {Kind::click}},
        {"release before the press", {press(1)}, std::vector{press(0.5)}, {Kind::click}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorTrack track;
        track.clicks = c.clicks;
        track.releases = c.releases;
        const auto list = events(track, plainMap(), false, true, {});
        EXPECT_EQ(kindsOf(list), c.expected);
        // For a held button the up sound must carry the time of the release; the plain map shifts
        // nothing, so the recorded time can be compared directly.
        if (c.expected.size() >= 2 && c.expected[0] == Kind::mouseDown) {
            EXPECT_DOUBLE_EQ(list[1].time, c.releases->front().t);
        }
    }
}

TEST(SoundEventsTest, CutsSilenceWhatTheyRemoveFromTheirStartUpToButNotIncludingTheirEnd)
{
    CursorTrack track;
    track.keys = std::vector<double>{0.5, 2.0, 2.5, 3.0};
    track.clicks = {press(2.2), press(3.0)};
    const TimeMap map = mapWithCut(2.0, 3.0);
    const auto list = events(track, map, true, true, {{2.5, 4.0}, {3.0, 4.0}, {5.0, 5.04}});
    // The list is grouped by kind, not sorted by time: the highlight at 2.0 stands before the key
    // at 0.5.
    ASSERT_EQ(kindsOf(list), (Kinds{Kind::highlight, Kind::key, Kind::key, Kind::click}));
    // The drag that starts in the cut and the one of 0.04 s make no sound.
    EXPECT_DOUBLE_EQ(list[0].time, 2.0);
    EXPECT_DOUBLE_EQ(*list[0].length, 1.0);
    EXPECT_DOUBLE_EQ(list[1].time, 0.5);
    EXPECT_DOUBLE_EQ(list[2].time, 2.0); // the key at the cut's end, right after the join
    EXPECT_DOUBLE_EQ(list[3].time, 2.0);
    EXPECT_FALSE(list[1].length);
    // Nothing sounds when the options are off.
    EXPECT_TRUE(events(track, map, false, false, {}).empty());
}

TEST(SoundEventsTest, KeyKindsCountOnlyWhenThereIsOneForEveryKey)
{
    CursorTrack track;
    track.keys = std::vector<double>{1, 2, 3, 4, 5, 6};
    // Codes 1, 3 and 4 have sounds of their own; 0, 2 and the unknown 99 fall back to the plain
    // key.
    track.keyKinds = std::vector<std::int64_t>{0, 1, 2, 3, 4, 99};
    EXPECT_EQ(kindsOf(events(track, plainMap(), true, false, {})),
              (Kinds{Kind::key, Kind::backspace, Kind::key, Kind::space, Kind::returnKey, Kind::key}));
    track.keys = std::vector<double>(10, 1.0);
    // Nine codes for ten keys: were they matched as far as they go, nine spaces would sound, but
    // the whole list is ignored. The ten keys share one time and still sound ten times.
    track.keyKinds = std::vector<std::int64_t>(9, 3);
    EXPECT_EQ(kindsOf(events(track, plainMap(), true, false, {})), Kinds(10, Kind::key));
}

TEST(SoundEventsTest, RemovedTyposAndTheirDeletesAreSilent)
{
    CursorTrack track;
    track.keys = std::vector<double>{1.0, 1.2, 1.4, 1.6, 1.8};
    // "a", "b", delete, "c", "d": "b" and its delete are the typo.
    track.keyKinds = std::vector<std::int64_t>{0, 0, 1, 0, 0};
    TypingEdit edit;
    edit.id = Uuid::make();
    edit.start = 0.9;
    edit.end = 1.9;
    edit.removeTypos = true;
    const std::vector<TypingEdit> edits{edit};
    // The same keys as in track.keyKinds, in the type the map takes: the map uses these to find
    // the typo, events() uses the track's codes to choose sounds, so the two lists must agree.
    const std::vector<KeyKind> kinds{KeyKind::character, KeyKind::character, KeyKind::deleteKey, KeyKind::character,
                                     KeyKind::character};
    const TimeMap map(5, edits, *track.keys, std::span<const KeyKind>(kinds), {}, {});
    // The set holds positions in the key list, not times: 1 is "b" and 2 its delete, which leaves
    // three of the five keys to sound.
    ASSERT_EQ(map.removedKeys(), (std::set<std::size_t>{1, 2}));
    EXPECT_EQ(kindsOf(events(track, map, true, false, {})), Kinds(3, Kind::key));
}

TEST(SoundEventsTest, DragSpeedFollowsThePointerScaledToItsFastestMoment)
{
    CursorTrack track;
    track.screenWidth = 1000;
    track.screenHeight = 500;
    // Still until 1 s, then across the screen in 0.5 s, then still again.
    track.samples = {{0, 0.1, 0.5, 0}, {1.0, 0.1, 0.5, 0}, {1.5, 0.9, 0.5, 0}, {3.0, 0.9, 0.5, 0}};
    const auto curve = dragSpeed(track, 0.8, 2.0);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->size(), 241u); // one value per 5 ms, both ends included
    // The pointer crosses 800 of 1000 points in 0.5 s; the curve is scaled by its own peak, so the
    // fastest moment reads 1 rather than a speed.
    EXPECT_FLOAT_EQ(*std::max_element(curve->begin(), curve->end()), 1.0f);
    EXPECT_FLOAT_EQ((*curve)[0], 0.0f);
    EXPECT_GT((*curve)[100], 0.9f);      // 1.3 s: moving for 60 ms, the filter has caught up
    EXPECT_LT(curve->back(), 0.02f);     // long after it stopped

    const auto still = dragSpeed(track, 0.1, 0.5);
    ASSERT_TRUE(still);
    // 0.4 s gives 80 steps and 81 values. Without movement there is no peak to scale by, and the
    // curve must be zeros, not the result of dividing by zero.
    EXPECT_EQ(*still, std::vector<float>(81, 0.0f));

    EXPECT_FALSE(dragSpeed(track, 2.0, 1.0));
    // One sample alone shows no movement to measure, so there is no curve at all, unlike the zeros
    // for a pointer at rest.
    track.samples.resize(1);
    EXPECT_FALSE(dragSpeed(track, 0.8, 2.0));
}

} // namespace
} // namespace qc::SoundEffects
