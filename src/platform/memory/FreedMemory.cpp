#include "platform/memory/FreedMemory.h"

#include <malloc.h>

namespace qc::platform {

void returnFreedMemory()
{
    // glibc trims every arena, not only the main one.
    malloc_trim(0);
}

} // namespace qc::platform
