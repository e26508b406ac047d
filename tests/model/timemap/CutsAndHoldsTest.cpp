/*
 * Checks how cuts join the remaining video and where frame holds are put into it. Each row
 * describes a recording with its edits, builds a map and compares slices, joins, holds and
 * conversions between source and output time. Cuts take source time away and leave a join with a
 * transition, while holds add output time that shows one source frame. Both work on what typing
 * edits have left, so some rows combine them.
 */
#include "TimeMapCases.h"

namespace qc::test {
namespace {

using T = CutEdit::Transition;
using D = CutEdit::Direction;
using Jumps = std::vector<TimeMap::CutJump>;
using Times = std::vector<double>;
using Ranges = std::vector<TimeMap::Range>;
using Placed = std::vector<std::pair<double, double>>;

// One cut 4 to 6 on a 10 s recording, shown with a given transition.
Case joinAt4(std::string name, CutEdit edit, double half, Times slides, Times hards,
             std::vector<TimeMap::AppSwitchJump> appSwitches = {})
{
    // A cut jump holds the output time of the join, the source times before and after it, and half
    // the transition's length. Source times inside the cut all map to the join at output 4, but
    // output 4 maps back to 6, the first moment after the cut.
    return {
        .name = std::move(name),
        .cuts = {edit},
        .slices = {play(0, 0, 4), play(6, 4, 4)},
        .outputDuration = 8,
        .mergedCuts = Ranges{{4, 6}},
        .cutJumps = Jumps{{4, 4, 6, half}},
        .slideJumps = slides,
        .hardJumps = hards,
        .appSwitchJumps = appSwitches,
        .outputs = {{3, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 5}},
        .sources = {{3.9, 3.9}, {4, 6}, {5, 7}},
    };
}

// Cuts that touch or overlap become one join, and the join's transition is worked out from all the
// cuts in it. Slide and app switch joins are listed as slides, hard ones as hard jumps, and glide
// and continuous ones in neither list.
TEST(TimeMapCuts, Joins)
{
    // Half a transition gets at most half the room to the next join or to the output's start or
    // end. Joins at output 2 and 2.5 are 0.5 s apart, so two slides of 1.5 s get 0.25 each instead
    // of 0.75. Continuous joins are also held between 0.1 and 0.75. The first app switch is the
    // first in the caller's list, not in time: the cut from 2.5 wins over the one from 2, which is
    // listed later.
    const std::vector<Case> rows = {
        joinAt4("glide", cut(4, 6), 0, {}, {}),
        joinAt4("slide", cut(4, 6, T::slide, 0.8), 0.4, {4}, {}),
        joinAt4("hard", cut(4, 6, T::hard), 0, {}, {4}),
        joinAt4("app switch", cut(4, 6, T::appSwitch, 1.2, D::left, true), 0.6, {4}, {}, {{4, D::left, true}}),
        joinAt4("short continuous", cut(4, 6, T::continuous, 0.1), 0.1, {}, {}),
        joinAt4("long continuous", cut(4, 6, T::continuous, 3), 0.75, {}, {}),
        {
            .name = "touching cuts merge; empty and reversed cuts make nothing",
            .cuts = {cut(2, 3), cut(5, 5), cut(7, 6), cut(1, 2)},
            .slices = {play(0, 0, 1), play(3, 1, 7)},
            .outputDuration = 8,
            .mergedCuts = Ranges{{1, 3}},
            .cutJumps = Jumps{{1, 1, 3, 0}},
        },
        {
            .name = "mixed transitions at one join: hard only when all are hard, the largest half wins",
            .cuts = {cut(2, 3, T::hard), cut(3, 4, T::continuous, 0.6), cut(6, 6.5, T::hard), cut(6.4, 7, T::hard)},
            .slices = {play(0, 0, 2), play(4, 2, 2), play(7, 4, 3)},
            .mergedCuts = Ranges{{2, 4}, {6, 7}},
            .cutJumps = Jumps{{2, 2, 4, 0.3}, {4, 6, 7, 0}},
            .slideJumps = Times{},
            .hardJumps = Times{4},
        },
        {
            .name = "the first app switch cut of a join speaks for it",
            .cuts = {cut(3, 4, T::slide, 0.8), cut(2.5, 3, T::appSwitch, 1.2, D::upRight, false),
                     cut(2, 2.5, T::appSwitch, 0.5, D::down, true)},
            .slices = {play(0, 0, 2), play(4, 2, 6)},
            .cutJumps = Jumps{{2, 2, 4, 0.6}},
            .slideJumps = Times{2},
            .appSwitchJumps = std::vector<TimeMap::AppSwitchJump>{{2, D::upRight, false}},
        },
        {
            .name = "a slide 0.4 s into the output gets half 0.2",
            .cuts = {cut(0.4, 2, T::slide, 1.5)},
            .slices = {play(0, 0, 0.4), play(2, 0.4, 8)},
            .cutJumps = Jumps{{0.4, 0.4, 2, 0.2}},
        },
        {
            .name = "neighbouring transitions never overlap",
            .cuts = {cut(2, 3, T::slide, 1.5), cut(3.5, 5, T::slide, 1.5)},
            .slices = {play(0, 0, 2), play(3, 2, 0.5), play(5, 2.5, 5)},
            .cutJumps = Jumps{{2, 2, 3, 0.25}, {2.5, 3.5, 5, 0.25}},
            .slideJumps = Times{2, 2.5},
        },
        {
            .name = "a transition never runs past the output's end",
            .cuts = {cut(5, 9.6, T::continuous, 1.2)},
            .slices = {play(0, 0, 5), play(9.6, 5, 0.4)},
            .cutJumps = Jumps{{5, 5, 9.6, 0.2}},
        },
        {
            .name = "a cut at the start makes no join",
            .cuts = {cut(0, 2, T::slide, 1)},
            .slices = {play(2, 0, 8)},
            .outputDuration = 8,
            .cutJumps = Jumps{},
            .slideJumps = Times{},
            .outputs = {{1, 0}, {2, 0}, {3, 1}},
            .sources = {{0, 2}},
        },
        {
            .name = "a cut at the end makes no join",
            .cuts = {cut(8, 10, T::hard)},
            .slices = {play(0, 0, 8)},
            .cutJumps = Jumps{},
            .hardJumps = Times{},
            .outputs = {{9, 8}, {10, 8}},
        },
        {
            .name = "everything cut",
            .cuts = {cut(0, 10)},
            .slices = {play(0, 0, 0.001)},
            .outputDuration = 0.001,
            .cutJumps = Jumps{},
            .outputs = {{5, 0.001}},
        },
        {
            .name = "everything cut by cuts reaching past the recording",
            .cuts = {cut(-5, 4), cut(3, 20)},
            .slices = {play(0, 0, 0.001)},
            .outputDuration = 0.001,
            .mergedCuts = Ranges{{-5, 20}},
        },
        {
            .name = "cuts take out typing slices and still keep the join",
            .edits = {typing(2, 6)},
            .keys = {2, 3, 4, 5},
            .cuts = {cut(3.5, 4.5, T::slide, 0.8)},
            .slices = {play(0, 0, 2 + 1.0 / 14), play(3, 2 + 1.0 / 14, 1.0 / 14), play(5, 2 + 2.0 / 14, 1.0 / 14),
                       play(6, 2 + 3.0 / 14, 4)},
            .cutJumps = Jumps{{2 + 2.0 / 14, 3 + 1.0 / 14, 5, 0.4}},
            .slideJumps = Times{2 + 2.0 / 14},
        },
    };
    // Two more rules of the table: when everything is cut, a play slice of 0.001 s stays so that
    // the map is not empty, and with typing the join takes its source times from the kept slices.
    // The cut from 3.5 to 4.5 therefore joins 3 + 1/14 to 5, because typing had already dropped
    // what lay next to the cut.
    for (const auto& row : rows)
        check(row);
}

// A hold splits the play slice at its point and moves everything after it later by its length. The
// still normally shows the frame 0.01 s before the point, so that it matches the last picture
// played.
TEST(TimeMapHolds, Placing)
{
    // The ids are made up front because the check after the table tells two holds at the same
    // point apart by them.
    const Uuid a = Uuid::make();
    const Uuid b = Uuid::make();
    // A hold at 5 shows the frame at 4.99, and source times from there up to the point map to the
    // end of the still, so 4.995 gives 7. The lead is dropped where it would leave the slice: at 0
    // the still shows 0, and after a cut from 3 to 5 it shows 5, since 4.99 is gone. A hold inside
    // a cut disappears, but one in a stretch that typing dropped moves to the next kept slice,
    // from 4 to 6 here. A hold at the end steps back over cuts, even across a gap of 0.0000005 s.
    const std::vector<Case> rows = {
        {
            .name = "a hold in the middle",
            .holds = {hold(5, 2, a)},
            .slices = {play(0, 0, 5), still(4.99, 5, 2, true), play(5, 7, 5)},
            .outputDuration = 12,
            .frameHolds = Placed{{5, 2}},
            .outputs = {{4.995, 7}, {6, 8}},
        },
        {
            .name = "a hold at the end of the kept video, after a cut",
            .cuts = {cut(8, 10, T::slide)},
            .holds = {hold(-1, 1.5, a)},
            .slices = {play(0, 0, 8), still(7.99, 8, 1.5, true)},
            .outputDuration = 9.5,
            .cutJumps = Jumps{},
            .slideJumps = Times{},
            .frameHolds = Placed{{8, 1.5}},
        },
        {
            .name = "the end steps back over cuts that reach it through a tiny gap",
            .cuts = {cut(6, 8), cut(8.0000005, 10)},
            .holds = {hold(-1, 1)},
            .slices = {play(0, 0, 6), still(5.99, 6, 1, true)},
            .frameHolds = Placed{{6, 1}},
        },
        {
            .name = "a hold at the recording's end",
            .holds = {hold(10, 1, a)},
            .slices = {play(0, 0, 10), still(9.99, 10, 1, true)},
            .outputDuration = 11,
            .outputs = {{10, 11}, {12, 11}},
        },
        {
            .name = "holds of 0.01 s or less are ignored, holds past the end never placed",
            .holds = {hold(3, 0.01), hold(12, 2), hold(4, 0)},
            .slices = {play(0, 0, 10)},
            .outputDuration = 10,
            .frameHolds = Placed{},
        },
        {
            .name = "a hold at the start shows the first frame",
            .holds = {hold(0, 1, a)},
            .slices = {still(0, 0, 1, true), play(0, 1, 10)},
            .outputs = {{0, 1}, {1, 2}},
        },
        {
            .name = "two holds at one point are both listed, each with its own id",
            .holds = {hold(5, 1, a), hold(5, 2, b)},
            .slices = {play(0, 0, 5), still(4.99, 5, 1, true), still(4.99, 6, 2, true), play(5, 8, 5)},
            .frameHolds = Placed{{5, 1}, {6, 2}},
        },
        {
            .name = "a hold inside a cut goes with it",
            .cuts = {cut(4, 6)},
            .holds = {hold(5, 2, a)},
            .slices = {play(0, 0, 4), play(6, 4, 4)},
            .cutJumps = Jumps{{4, 4, 6, 0}},
            .frameHolds = Placed{},
        },
        {
            .name = "a hold right where a cut ends shows the first kept frame, after the join",
            .cuts = {cut(3, 5, T::hard)},
            .holds = {hold(5, 1, a)},
            .slices = {play(0, 0, 3), still(5, 3, 1, true), play(5, 4, 5)},
            .cutJumps = Jumps{{3, 3, 5, 0}},
            .hardJumps = Times{3},
            .frameHolds = Placed{{3, 1}},
            .outputs = {{4, 3}, {5, 4}, {6, 5}},
            .sources = {{3.5, 5}, {4, 5}},
        },
        {
            .name = "a hold in a stretch dropped by typing lands at the next kept slice",
            .edits = {typing(2, 6)},
            .keys = {2, 3},
            .holds = {hold(4, 1, a)},
            .slices = {play(0, 0, 2 + 1.0 / 14), play(3, 2 + 1.0 / 14, 1.0 / 14), still(6, 2 + 2.0 / 14, 1, true),
                       play(6, 3 + 2.0 / 14, 4)},
            .frameHolds = Placed{{2 + 2.0 / 14, 1}},
        },
    };
    for (const auto& row : rows)
        check(row);

    // The index counts rows from 0 and means the one with two holds at one point; a row added
    // before it shifts this.
    const TimeMap twoHolds = rows[6].build();
    ASSERT_EQ(twoHolds.frameHolds().size(), 2u);
    // Holds at the same point keep the order they were given in, so a plays before b.
    EXPECT_EQ(twoHolds.frameHolds()[0].id, a);
    EXPECT_EQ(twoHolds.frameHolds()[1].id, b);
}

// A hold closer to the last point (the start of its slice, or the hold before it) than the frame
// the still shows would leave a sliver of play between the stills that no source time reaches;
// the still goes at the last point instead and the sliver plays after it. Every play slice is
// then reached from its first source second.
TEST(TimeMapHolds, HoldsCloserThanTheirFrameLeadLeaveNoUnreachableSlice)
{
    const Uuid a = Uuid::make();
    const Uuid b = Uuid::make();
    // With holds at 5 and 5.005 the second still also goes to 5, and the skipped 0.005 s plays
    // after both, so 5.003 maps to 8.003. A distance of exactly 0.01 s is still too close. At 0.02
    // s there is room: the source from 5 to 5.02 plays between the stills and the second shows
    // 5.01. The start of the recording and the start of a slice left by typing act as the last
    // point in the same way.
    const std::vector<Case> rows = {
        {
            .name = "two holds 0.005 s apart",
            .holds = {hold(5, 1, a), hold(5.005, 2, b)},
            .slices = {play(0, 0, 5), still(4.99, 5, 1, true), still(4.99, 6, 2, true), play(5, 8, 5)},
            .frameHolds = Placed{{5, 1}, {6, 2}},
            .outputs = {{4.995, 8}, {5.003, 8.003}},
        },
        {
            .name = "two holds exactly the frame lead apart",
            .holds = {hold(5, 1, a), hold(5.01, 2, b)},
            .slices = {play(0, 0, 5), still(4.99, 5, 1, true), still(4.99, 6, 2, true), play(5, 8, 5)},
            .outputs = {{5.005, 8.005}},
        },
        {
            .name = "a hold 0.005 s after the recording's start",
            .holds = {hold(0.005, 1, a)},
            .slices = {still(0, 0, 1, true), play(0, 1, 10)},
            .outputs = {{0.003, 1.003}},
        },
        {
            .name = "a hold 0.005 s after a slice that typing left",
            .edits = {typing(2, 6)},
            .keys = {2, 3},
            .holds = {hold(6.005, 1, a)},
            .slices = {play(0, 0, 2 + 1.0 / 14), play(3, 2 + 1.0 / 14, 1.0 / 14), still(6, 2 + 2.0 / 14, 1, true),
                       play(6, 3 + 2.0 / 14, 4)},
            .outputs = {{6.003, 3.003 + 2.0 / 14}},
        },
        {
            .name = "holds further apart than the frame lead stay where they are",
            .holds = {hold(5, 1, a), hold(5.02, 2, b)},
            .slices = {play(0, 0, 5), still(4.99, 5, 1, true), play(5, 6, 0.02), still(5.01, 6.02, 2, true),
                       play(5.02, 8.02, 4.98)},
            .outputs = {{5.005, 6.005}},
        },
    };
    for (const auto& row : rows) {
        check(row);
        const TimeMap map = row.build();
        // Stills are left out because a source time maps to the end of a still, not to its start.
        // For a play slice, output(src) must give exactly its own start, which fails if an earlier
        // still shows a frame at or after that source time and so takes the time over.
        for (const auto& slice : map.slices())
            if (!slice.hold)
                EXPECT_NEAR(map.output(slice.src), slice.out, 1e-9)
                    << row.name << ": the play slice from " << slice.src << " is not reached";
    }
}

} // namespace
} // namespace qc::test
