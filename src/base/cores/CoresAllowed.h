#pragma once

namespace qc {

// The number of cores this process may run on: its CPU affinity, which `taskset` and a
// container's CPU set narrow, rather than every core of the machine. At least 1. Any thread.
int coresAllowed();

} // namespace qc
