#include "platform/input/EventTime.h"

#include <gtest/gtest.h>

namespace qc::input {
namespace {

TEST(EventTime, PlacesEventsOnTheServerStampWhenItIsTheHostClock)
{
    struct Case {
        std::uint32_t server;
        double received;
        double expected;
    };
    const Case cases[] = {
        {10'000, 10.0305, 10.000},              // read 30 ms after it happened
        {10'030, 10.0305, 10.030},              // read at once
        {4'294'967'290u, 4'294'967.3005, 4'294'967.290}, // just before the 32-bit stamp wraps
        {2, 4'294'967.3005, 4'294'967.298},     // just after: the stamp wrapped to a small number
        {10'000, 11.3, 10.000},                 // a late batch, 1.3 s after it happened
        {10'000, 15.0, 10.000},                 // five seconds late: still the host clock
        {10'000, 75.0, 75.0},                   // over a minute old: another clock, use the read time
        {10'003, 10.0005, 10.003},              // a few milliseconds ahead of our reading
        {20'000, 10.0, 10.0},                   // ten seconds in the future: another clock
    };
    for (const Case& c : cases)
        EXPECT_NEAR(eventHostTime(c.server, c.received), c.expected, 1e-6) << c.server << " at " << c.received;
}

TEST(EventTime, NumbersButtonsTheWayThePointerRecordDoes)
{
    EXPECT_EQ(recordedButton(1), 0);
    EXPECT_EQ(recordedButton(3), 1);
    EXPECT_EQ(recordedButton(2), 2);
    EXPECT_EQ(recordedButton(8), 3);
    EXPECT_EQ(recordedButton(9), 4);
    for (int wheel = 4; wheel <= 7; ++wheel)
        EXPECT_EQ(recordedButton(wheel), -1) << wheel;
}

} // namespace
} // namespace qc::input
