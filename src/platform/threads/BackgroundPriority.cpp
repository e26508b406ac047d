#include "platform/threads/BackgroundPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qc::platform {

void lowerThisThreadsPriority()
{
    // PRIO_PROCESS with a thread id sets that thread alone (setpriority(2), "BUGS").
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, thread, 10);
}

} // namespace qc::platform
