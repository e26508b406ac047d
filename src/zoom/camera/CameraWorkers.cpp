#include "zoom/camera/CameraWorkers.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace qc {

namespace {

// What the caller and its helpers share. A helper may be scheduled only after the caller has
// finished every task and returned, so it holds this by a shared pointer and reads `task` only
// after claiming a task that still exists.
struct Shared {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* task = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable finished;
    std::size_t done = 0; // under `lock`
    std::exception_ptr error; // under `lock`

    // Claims and runs tasks until none is left. After a failure the remaining tasks are
    // claimed and counted without running.
    void work()
    {
        std::size_t ran = 0;
        std::exception_ptr caught;
        for (std::size_t i = next++; i < count; i = next++) {
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    (*task)(i);
                } catch (...) {
                    failed = true;
                    if (!caught)
                        caught = std::current_exception();
                }
            }
            ++ran;
        }
        if (ran == 0)
            return;
        std::scoped_lock hold(lock);
        if (caught && !error)
            error = caught;
        done += ran;
        if (done == count)
            finished.notify_all();
    }
};

} // namespace

unsigned cameraWorkerCount()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

void onCameraWorkers(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task)
{
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), count) - (count > 0 ? 1 : 0);
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    // The helpers come from the shared worker pool, which keeps its threads between builds: a
    // thread made afresh for each pass cost more than the pass itself on a busy machine. A
    // helper is asked for only while the pool has an idle thread; the calling thread takes
    // whatever the helpers do not, so a full pool only means fewer hands.
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->task = &task;
    QThreadPool* pool = QThreadPool::globalInstance();
    for (std::size_t h = 0; h < helpers && shared->next.load() < count; ++h)
        if (!pool->tryStart([shared] { shared->work(); }))
            break;
    shared->work();
    std::unique_lock hold(shared->lock);
    shared->finished.wait(hold, [&] { return shared->done == count; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}

} // namespace qc
