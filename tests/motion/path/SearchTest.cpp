/*
 * Checks two ways of counting the sorted times at or before a moment, the plain countAtOrBefore
 * and the prepared TimeIndex, against std::upper_bound.
 */
#include "motion/path/Search.h"
#include "motion/path/TimeIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace qc {
namespace {

TEST(SearchTest, CountsMatchUpperBound)
{
    // The fixed seed repeats the same times and probes on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(5);
    const struct {
        const char* name;
        std::vector<double> times;
    } cases[] = {
        {"none", {}},
        {"one", {2}},
        {"clustered with repeats", {0, 0, 0, 1, 1, 1.0001, 5, 5, 5, 5, 900}},
        {"all equal", {3, 3, 3, 3}},
        {"spread", [&] {
             std::vector<double> v;
             for (int i = 0; i < 5000; ++i)
                 v.push_back(std::uniform_real_distribution<double>(-10, 3600)(random));
             // Both searches and upper_bound rely on ascending order.
             std::sort(v.begin(), v.end());
             return v;
         }()},
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& c : cases) {
        const TimeIndex index(c.times);
        std::vector<double> probes{-inf, inf, -1e300, 1e300, -11, 0, 1, 3, 5, 899.99, 900, 3600};
        // Probing each time and its nearest neighbours on both sides shows whether equal times are
        // counted: for {3, 3, 3, 3} the count jumps from 0 to 4 exactly at 3.
        for (const double t : c.times)
            probes.insert(probes.end(), {t, std::nextafter(t, -inf), std::nextafter(t, inf)});
        for (int i = 0; i < 1000; ++i)
            probes.push_back(std::uniform_real_distribution<double>(-20, 3700)(random));
        for (const double t : probes) {
            const auto expected = static_cast<std::size_t>(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin());
            EXPECT_EQ(countAtOrBefore(c.times, t), expected) << c.name << " " << t;
            EXPECT_EQ(index.countAtOrBefore(c.times, t), expected) << c.name << " " << t;
        }
        // NaN is checked apart because upper_bound would run to the end and count all the times,
        // while the index answers 0.
        EXPECT_EQ(index.countAtOrBefore(c.times, std::numeric_limits<double>::quiet_NaN()), 0u);
    }
}

} // namespace
} // namespace qc
