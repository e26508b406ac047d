#include "zoom/camera/CameraWorkers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qc {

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
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto work = [&] {
        try {
            for (std::size_t i = next++; i < count && !failed.load(std::memory_order_relaxed); i = next++)
                task(i);
        } catch (...) {
            std::scoped_lock lock(errorLock);
            if (!error)
                error = std::current_exception();
            failed = true;
        }
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(helpers);
        for (std::size_t h = 0; h < helpers; ++h) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break; // no more threads to be had: those running and this one share the tasks
            }
        }
        work();
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace qc
