/*
 * Counts the cores in the affinity mask, or the machine's cores if the mask cannot be read.
 */
#include "base/cores/CoresAllowed.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace qc {

int coresAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // hardware_concurrency may return 0 when the count is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace qc
