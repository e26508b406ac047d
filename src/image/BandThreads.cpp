/*
 * Splits a call into numbered bands and spreads them over a shared pool of waiting threads.
 * runBands queues an entry for each helper that could be of use, then the caller works on bands
 * too and sleeps until the last is done. An atomic counter hands the bands out, so a helper that
 * comes late finds none left and goes back to the queue.
 */
#include "image/BandThreads.h"

#include "base/cores/CoresAllowed.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace qc::render {

namespace {

// One call's bands: whoever is free takes the next.
struct BandCall {
    const std::function<void(int)>* band = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;

    void work()
    {
        for (int b = next.fetch_add(1); b < count; b = next.fetch_add(1)) {
            (*band)(b);
            // Taking the lock before notifying keeps the signal from falling between the waiter's
            // check of done and its sleep, where it would be lost.
            if (done.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
};

class BandPool {
public:
    explicit BandPool(int threads)
    {
        for (int i = 0; i < threads; ++i) {
            try {
                std::thread([this] { loop(); }).detach();
                ++threads_;
            } catch (const std::system_error&) {
                break; // fewer threads: the callers take more bands themselves
            }
        }
    }

    void run(int count, const std::function<void(int)>& band)
    {
        // Shared, since a queued entry may be picked up after run has returned. Such a helper sees
        // next at or past count and does not touch band, which points at the caller's function.
        auto call = std::make_shared<BandCall>();
        call->band = &band;
        call->count = count;
        if (threads_ > 0) {
            std::lock_guard lock(mutex_);
            // The caller takes a share itself, so 3 bands need 2 helpers.
            for (int i = 0; i < std::min(count - 1, threads_); ++i)
                queue_.push_back(call);
            waiting_.notify_all();
        }
        call->work();
        std::unique_lock lock(call->mutex);
        call->finished.wait(lock, [&] { return call->done.load() == count; });
    }

private:
    void loop()
    {
        while (true) {
            std::shared_ptr<BandCall> call;
            {
                std::unique_lock lock(mutex_);
                waiting_.wait(lock, [this] { return !queue_.empty(); });
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            call->work();
        }
    }

    int threads_ = 0;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::shared_ptr<BandCall>> queue_;
};

BandPool& bandPool()
{
    // Never destroyed: its threads wait for work until the process ends.
    static BandPool* shared = new BandPool(bandThreads() - 1);
    return *shared;
}

} // namespace

int bandThreads()
{
    static const int cores = std::clamp(qc::coresAllowed(), 1, 8);
    return cores;
}

void runBands(int count, const std::function<void(int band)>& band)
{
    if (count <= 1) {
        if (count == 1)
            band(0);
        return;
    }
    bandPool().run(count, band);
}

} // namespace qc::render
