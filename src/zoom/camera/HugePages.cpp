/*
 * Rounds an array's address range inward to 2 MB boundaries and advises the kernel about what is
 * left.
 */
#include "zoom/camera/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace qc {

void adviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // An array lying from 1 MB to 5 MB is advised on 2 MB to 4 MB, so neighbouring memory is not
    // touched.
    const std::uintptr_t begin = (at + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (at + bytes) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only: failure is harmless
}

} // namespace qc
