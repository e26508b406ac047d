/*
 * Checks how placeMoves turns a batch of raw pointer moves into screen points, and how it tells
 * places from steps. The first test runs a table of batches with the server's position before and
 * after, and compares both the points and the reading written back through the last argument. The
 * second leaves out the position after, so the reading passed in decides the result.
 */
#include <gtest/gtest.h>

#include "platform/input/PointerPath.h"

#include <string>
#include <vector>

namespace qc::input {
namespace {

constexpr Point kScreen{1920, 1080};

// place and step build the same value from the same numbers, so placeMoves can tell them apart
// only by the positions around them.
RawMove place(double x, double y)
{
    return RawMove{x, y, x, y};
}

RawMove step(double dx, double dy)
{
    return RawMove{dx, dy, dx, dy};
}

TEST(PointerPath, ReadsEachMoveAsThePlaceOrStepThatEndsWhereTheServerSaysThePointerIs)
{
    struct Case {
        std::string what;
        std::vector<RawMove> moves;
        std::optional<Point> before;
        Point after;
        std::vector<Point> expected;
        MoveReading reading;
    };
    // In the edge row x runs 5, 2, 0 (held, not -1), 0, 2 and so meets the server's 2. In the
    // barrier row three steps of 10 from 100 would end at 130, not 115, so the points are counted
    // back from 115. In the mouse row 110.5 becomes 111 while the server says 110, and the batch
    // still reads as steps.
    const std::vector<Case> cases = {
        {"places, as a tablet or XTest sends them", {place(100, 200), place(110, 205), place(120, 210)}, Point{0, 0},
         {120, 210}, {{100, 200}, {110, 205}, {120, 210}}, MoveReading::places},
        {"a place that leaves out an axis keeps it", {place(100, 200), RawMove{130, {}, 130, {}}}, Point{0, 0},
         {130, 200}, {{100, 200}, {130, 200}}, MoveReading::places},
        {"steps, as a mouse sends them", {step(5, -3), step(5, -3), step(0.5, 0.5)}, Point{100, 100}, {110, 95},
         {{105, 97}, {110, 94}, {111, 95}}, MoveReading::steps},
        {"steps held at the screen's edge as the server holds the pointer",
         {step(-3, 0), step(-3, 0), step(-3, 0), step(2, 1)}, Point{5, 500}, {2, 501},
         {{2, 500}, {0, 500}, {0, 500}, {2, 501}}, MoveReading::steps},
        {"steps cut short (by a barrier) are counted back from where the pointer ended",
         {step(10, 0), step(10, 0), step(10, 0)}, Point{100, 100}, {115, 100},
         {{95, 100}, {105, 100}, {115, 100}}, MoveReading::unknown},
        {"without a position before, only places can be checked", {step(4, 4), step(4, 4)}, std::nullopt, {300, 300},
         {{296, 296}, {300, 300}}, MoveReading::unknown},
    };
    for (const Case& c : cases) {
        MoveReading reading = MoveReading::unknown;
        EXPECT_EQ(placeMoves(c.moves, c.before, c.after, kScreen, reading), c.expected) << c.what;
        EXPECT_EQ(reading, c.reading) << c.what;
    }
}

TEST(PointerPath, WithoutTheServersPositionReadsMovesAsTheyLastRead)
{
    MoveReading places = MoveReading::places;
    EXPECT_EQ(placeMoves({place(7, 8)}, Point{1, 1}, std::nullopt, kScreen, places), (std::vector<Point>{{7, 8}}));
    MoveReading steps = MoveReading::steps;
    EXPECT_EQ(placeMoves({step(7, 8)}, Point{1, 1}, std::nullopt, kScreen, steps), (std::vector<Point>{{8, 9}}));
    // Unknown, or steps from an unknown place: nothing is made up.
    MoveReading unknown = MoveReading::unknown;
    EXPECT_TRUE(placeMoves({place(7, 8)}, Point{1, 1}, std::nullopt, kScreen, unknown).empty());
    EXPECT_TRUE(placeMoves({step(7, 8)}, std::nullopt, std::nullopt, kScreen, steps).empty());
}

} // namespace
} // namespace qc::input
