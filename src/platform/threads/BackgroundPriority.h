#pragma once

namespace qc::platform {

// Gives the calling thread a low scheduling priority (nice 10) for work nobody waits on,
// so that whatever else wants the processor (a request being answered, the desktop) runs
// first; threads it starts afterwards inherit it. On Linux a thread's nice value is its own,
// not its process's. Quietly leaves the priority as it is where the system refuses. The thread
// itself.
void lowerThisThreadsPriority();

} // namespace qc::platform
