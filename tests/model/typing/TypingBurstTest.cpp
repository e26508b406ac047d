/*
 * Checks how key times are grouped into bursts of typing, given the longest pause a burst may
 * contain and the fewest keys it needs. One table of inputs goes through TypingBurst::detect,
 * which returns the bursts in time order.
 */
#include "model/typing/TypingBurst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qc {
namespace {

TEST(TypingBurst, Detect)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        std::vector<double> keys;
        double gap;
        std::int64_t minKeys;
        std::vector<TypingBurst> bursts;
    };
    // A burst starts 0.15 s before its first key, though not below 0, and ends 0.4 s after its
    // last: keys at 1 and 2.5 give 0.85 to 2.9.
    const Row rows[] = {
        {"unsorted, start clamped at 0", {0.5, 0.1, 0.3, 0.2, 0.4}, 1.5, 5, {{0, 0.9, 5}}},
        {"a pause equal to the gap continues", {1, 2.5}, 1.5, 2, {{0.85, 2.9, 2}}},
        {"too few keys", {1, 1.1, 1.2, 1.3}, 1.5, 5, {}},
        {"two runs, time order", {10, 10.5, 11, 1, 1.2, 1.4, 5}, 1.0, 3, {{0.85, 1.8, 3}, {9.85, 11.4, 3}}},
        {"a short run between long ones", {0, 0.1, 3, 6, 6.1}, 1.0, 2, {{0, 0.5, 2}, {5.85, 6.5, 2}}},
        {"no keys", {}, 1.0, 1, {}},
        {"not finite times are ignored", {nan, 2, inf, 2.5, -inf}, 1.0, 2, {{1.85, 2.9, 2}}},
    };
    for (const auto& row : rows) {
        const auto bursts = TypingBurst::detect(row.keys, row.gap, row.minKeys);
        // A wrong count must end the test here, as the loop indexes both lists.
        ASSERT_EQ(bursts.size(), row.bursts.size()) << row.name;
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            EXPECT_NEAR(bursts[i].start, row.bursts[i].start, 1e-9) << row.name;
            EXPECT_NEAR(bursts[i].end, row.bursts[i].end, 1e-9) << row.name;
            EXPECT_EQ(bursts[i].keyCount, row.bursts[i].keyCount) << row.name;
        }
    }
}

} // namespace
} // namespace qc
