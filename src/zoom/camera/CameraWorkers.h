#pragma once

#include <cstddef>
#include <functional>

namespace qc {

// Runs task(0) … task(count − 1), each exactly once, on up to `threads` threads (the calling
// thread among them); returns when all have finished. The camera's independent stretches are
// worked out this way: each task writes only its own samples, so the bits do not depend on the
// number of threads. An exception thrown by a task is rethrown here once every task has finished
// (those not yet started when it was thrown are skipped).
void onCameraWorkers(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

// The threads a construction uses by default: the machine's cores, at most 8.
unsigned cameraWorkerCount();

} // namespace qc
