/*
 * Turns one table row into a time map and compares the map with the results the row lists. A Case
 * holds the inputs and the expectations; build passes the inputs to TimeMap, and check builds the
 * map once and compares slices, then the optional results, then single lookups. Small helpers make
 * edits and slices so that rows stay short. The generated tests use the same Case but read only
 * its inputs.
 */
#pragma once

#include "model/timemap/TimeMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A worked example of the time map as one table row: the inputs, and only those results the
// row cares about.
namespace qc::test {

// One keystroke's share of the output at the default typing pace (14 keys a second): the tables
// write typed stretches in steps of it.
inline constexpr double g = 1.0 / 14;

// Easing and typo removal are off unless a row asks for them, although an edit read from JSON
// without those keys has both on.
inline TypingEdit typing(double start, double end, double pace = 14, bool ease = false, bool removeTypos = false,
                         std::optional<double> speechUntil = std::nullopt)
{
    return {Uuid::make(), start, end, pace, ease, removeTypos, speechUntil};
}

// The length stays 0.45 for whichever transition is passed; a slide does not get its own default
// length here.
inline CutEdit cut(double start, double end, CutEdit::Transition transition = CutEdit::Transition::glide,
                   double length = 0.45, CutEdit::Direction direction = {}, bool cursorLeads = false)
{
    return {Uuid::make(), start, end, transition, length, direction, cursorLeads};
}

inline FrameHold hold(double at, double length, Uuid id = Uuid::make())
{
    return {id, at, length};
}

inline TimeMap::Slice play(double src, double out, double dur)
{
    return {src, out, dur, false, false};
}

// A still with frame set shows a placed frame hold; one without it fills time that typing must
// last but has no material for.
inline TimeMap::Slice still(double src, double out, double dur, bool frame)
{
    return {src, out, dur, true, frame};
}

// Rows name these fields in designated initialisers, which C++ accepts only in declaration order,
// so reordering the fields breaks the tables.
struct Case {
    std::string name{};
    double duration = 10;
    std::vector<TypingEdit> edits{};
    // Passed on in the order written, sorted or not. removedKeys counts positions in this order.
    std::vector<double> keys{};
    // Unset passes no kinds at all. A list of another length than keys is passed as it is, and
    // then no typos are found.
    std::optional<std::vector<KeyKind>> kinds{};
    std::vector<CutEdit> cuts{};
    std::vector<FrameHold> holds{};

    // Compared for each table row, unlike the optional results below, so a row must list all its
    // slices.
    std::vector<TimeMap::Slice> slices{};
    // From here on an unset optional means the result is not checked, while an empty set or list
    // means the map must return none.
    std::optional<double> outputDuration{};
    std::optional<std::set<std::size_t>> removedKeys{};
    std::optional<std::vector<TimeMap::Range>> typingSpans{};
    // Compared with what map.cuts() returns.
    std::optional<std::vector<TimeMap::Range>> mergedCuts{};
    std::optional<std::vector<TimeMap::CutJump>> cutJumps{};
    std::optional<std::vector<double>> slideJumps{};
    std::optional<std::vector<double>> hardJumps{};
    std::optional<std::vector<TimeMap::AppSwitchJump>> appSwitchJumps{};
    // Expected (out, dur) of each placed hold; ids are checked against the holds given.
    std::optional<std::vector<std::pair<double, double>>> frameHolds{};
    std::vector<std::pair<double, double>> outputs{}; // source second -> output second
    std::vector<std::pair<double, double>> sources{}; // output second -> source second
    // In seconds. A row can narrow it, as the speech stretch row does with 1e-8.
    double tolerance = 1e-6;

    TimeMap build() const
    {
        // The span views this row's own vector. Both callers keep the row alive for as long as
        // they use the map.
        return TimeMap(duration, edits, keys,
                       kinds ? std::optional<std::span<const KeyKind>>(*kinds) : std::nullopt, cuts, holds);
    }
};

// The size is asserted first so that the index is valid in both lists. A mismatch leaves only this
// helper, and check goes on to the row's other results.
inline void expectSlices(const std::vector<TimeMap::Slice>& actual, const std::vector<TimeMap::Slice>& expected,
                         double tolerance, const std::string& name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].src, expected[i].src, tolerance) << name << ", slice " << i;
        EXPECT_NEAR(actual[i].out, expected[i].out, tolerance) << name << ", slice " << i;
        EXPECT_NEAR(actual[i].dur, expected[i].dur, tolerance) << name << ", slice " << i;
        EXPECT_EQ(actual[i].hold, expected[i].hold) << name << ", slice " << i;
        EXPECT_EQ(actual[i].frame, expected[i].frame) << name << ", slice " << i;
    }
}

inline void expectRanges(const std::vector<TimeMap::Range>& actual, const std::vector<TimeMap::Range>& expected,
                         double tolerance, const std::string& name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].lower, expected[i].lower, tolerance) << name;
        EXPECT_NEAR(actual[i].upper, expected[i].upper, tolerance) << name;
    }
}

inline void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                        const std::string& name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << name;
}

// Checks the slices first because the other results follow from them. The trace puts the row's
// name on failures whose own message lacks it.
inline void check(const Case& row)
{
    SCOPED_TRACE(row.name);
    const TimeMap map = row.build();
    const double tol = row.tolerance;
    expectSlices(map.slices(), row.slices, tol, row.name);
    if (row.outputDuration) {
        EXPECT_NEAR(map.outputDuration(), *row.outputDuration, tol);
    }
    if (row.removedKeys) {
        EXPECT_EQ(map.removedKeys(), *row.removedKeys);
    }
    if (row.typingSpans)
        expectRanges(map.typingSpans(), *row.typingSpans, tol, row.name + " typing spans");
    if (row.mergedCuts)
        expectRanges(map.cuts(), *row.mergedCuts, tol, row.name + " cuts");
    if (row.cutJumps) {
        const auto& jumps = map.cutJumps();
        // Unlike in the helpers above, a wrong count here leaves check itself, so the results
        // after it are not compared for this row.
        ASSERT_EQ(jumps.size(), row.cutJumps->size());
        for (std::size_t i = 0; i < jumps.size(); ++i) {
            const auto& want = (*row.cutJumps)[i];
            EXPECT_NEAR(jumps[i].out, want.out, tol) << "jump " << i;
            EXPECT_NEAR(jumps[i].before, want.before, tol) << "jump " << i;
            EXPECT_NEAR(jumps[i].after, want.after, tol) << "jump " << i;
            EXPECT_NEAR(jumps[i].half, want.half, tol) << "jump " << i;
        }
    }
    if (row.slideJumps)
        expectTimes(map.slideJumps(), *row.slideJumps, tol, row.name + " slide jumps");
    if (row.hardJumps)
        expectTimes(map.hardJumps(), *row.hardJumps, tol, row.name + " hard jumps");
    // Times are compared within the tolerance, direction and cursorLeads exactly.
    if (row.appSwitchJumps) {
        const auto& jumps = map.appSwitchJumps();
        ASSERT_EQ(jumps.size(), row.appSwitchJumps->size());
        for (std::size_t i = 0; i < jumps.size(); ++i) {
            EXPECT_NEAR(jumps[i].out, (*row.appSwitchJumps)[i].out, tol);
            EXPECT_EQ(jumps[i].direction, (*row.appSwitchJumps)[i].direction);
            EXPECT_EQ(jumps[i].cursorLeads, (*row.appSwitchJumps)[i].cursorLeads);
        }
    }
    if (row.frameHolds) {
        const auto& placed = map.frameHolds();
        ASSERT_EQ(placed.size(), row.frameHolds->size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].out, (*row.frameHolds)[i].first, tol) << "hold " << i;
            EXPECT_NEAR(placed[i].dur, (*row.frameHolds)[i].second, tol) << "hold " << i;
            bool known = false;
            // Ids are made afresh on each run, so a row cannot write them down; the placed id is
            // looked up among the holds the row gave.
            for (const auto& given : row.holds)
                known = known || given.id == placed[i].id;
            EXPECT_TRUE(known) << "hold " << i << " carries an id that was not given";
        }
    }
    // Outputs and sources are separate lists, because a lookup need not invert: in a gap that was
    // cut away, many source times share one output time.
    for (const auto& [t, want] : row.outputs)
        EXPECT_NEAR(map.output(t), want, tol) << "output(at: " << t << ")";
    for (const auto& [t, want] : row.sources)
        EXPECT_NEAR(map.source(t), want, tol) << "source(at: " << t << ")";
}

} // namespace qc::test
