#pragma once

#include <cstddef>
#include <memory>

namespace qc {

// Asks the kernel to back the whole 2 MB pages inside a large array with huge pages, where it
// offers them. The camera's sample arrays are written front to back right after they are
// allocated, and faulting them in 4 KB at a time costs more than writing them.
void adviseHugePages(const void* data, std::size_t bytes);

// An array of doubles, its contents undefined until written, advised as above.
inline std::unique_ptr<double[]> largeArray(std::size_t count)
{
    auto array = std::make_unique_for_overwrite<double[]>(count);
    adviseHugePages(array.get(), count * sizeof(double));
    return array;
}

} // namespace qc
