#include "base/cores/CoresAllowed.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

namespace qc {
namespace {

// Pinned to fewer cores (as `taskset -c 0,1` pins a process), the count is the pinned ones,
// not the machine's.
TEST(CoresAllowedTest, CountsTheCoresTheProcessIsPinnedTo)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            allowed.push_back(cpu);
    EXPECT_EQ(coresAllowed(), static_cast<int>(allowed.size()));

    for (std::size_t count : {std::size_t{1}, std::size_t{2}}) {
        if (count > allowed.size())
            continue;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(allowed[i], &pinned);
        ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0);
        EXPECT_EQ(coresAllowed(), static_cast<int>(count));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

} // namespace
} // namespace qc
