#include "platform/memory/FreedMemory.h"

#include "image/Image.h"

#include <malloc.h>

namespace qc::platform {

void returnFreedMemory()
{
    render::Image::releaseSpareBuffers();
    // glibc trims every arena, not only the main one, and gives back the free pages inside them.
    malloc_trim(0);
}

} // namespace qc::platform
