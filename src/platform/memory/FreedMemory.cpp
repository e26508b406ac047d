#include "platform/memory/FreedMemory.h"

#include "image/Image.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace qc::platform {

void keepLargeBlocksApart()
{
    if (std::getenv("MALLOC_MMAP_THRESHOLD_"))
        return;
    if (const char* tunables = std::getenv("GLIBC_TUNABLES"); tunables && std::strstr(tunables, "mmap_threshold"))
        return;
    // glibc's own starting size; setting it holds it there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreedMemory()
{
    render::Image::releaseSpareBuffers();
    // glibc trims every arena, not only the main one, and gives back the free pages inside them.
    malloc_trim(0);
}

} // namespace qc::platform
