#pragma once

#include <functional>

namespace qc::render {

// The threads the picture operations split their large pictures across: started once, as many
// as the cores this process may run on (at most 8) less the caller's own, and kept, so that
// an operation costs no thread starts. Any number of threads may hand work at once.

// The number of bands a picture is best split into: one per core this process may run on, at
// most 8.
int bandThreads();

// Runs band(0) ... band(count - 1) side by side on the band threads and the calling thread, and
// returns once all have run. The calling thread takes bands too, so the work is done even
// while every band thread is busy with another caller's.
void runBands(int count, const std::function<void(int band)>& band);

} // namespace qc::render
