#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace qc {

// The last few results of an expensive, pure computation, handed out again when it is asked for
// with equal inputs. `Key` holds the inputs (shared pointers to large ones, so the entry keeps
// them alive and a later call can recognise the very same object by its address before comparing
// contents). Results are immutable and shared. Any thread; the computation runs outside the lock,
// so two threads asking at once for new inputs may both compute (the later one is kept).
template <class Key, class Value>
class RecentlyMade {
public:
    explicit RecentlyMade(std::size_t capacity) : capacity_(capacity) {}

    // The kept result whose key `matches`, else `make()` (kept under `key`, dropping the oldest).
    std::shared_ptr<const Value> get(const std::function<bool(const Key&)>& matches, const std::function<Key()>& key,
                                     const std::function<std::shared_ptr<const Value>(const Key&)>& make)
    {
        {
            const std::lock_guard guard(lock_);
            for (auto it = recent_.begin(); it != recent_.end(); ++it) {
                if (matches(*it->first)) {
                    recent_.splice(recent_.begin(), recent_, it);
                    return recent_.front().second;
                }
            }
        }
        auto kept = std::make_shared<const Key>(key());
        std::shared_ptr<const Value> value = make(*kept);
        ++made_;
        const std::lock_guard guard(lock_);
        recent_.emplace_front(std::move(kept), value);
        while (recent_.size() > capacity_)
            recent_.pop_back();
        return value;
    }

    // How many times a result was computed rather than handed out again.
    std::size_t madeCount() const { return made_.load(); }

private:
    const std::size_t capacity_;
    std::mutex lock_;
    std::list<std::pair<std::shared_ptr<const Key>, std::shared_ptr<const Value>>> recent_; // newest first
    std::atomic<std::size_t> made_{0};
};

} // namespace qc
