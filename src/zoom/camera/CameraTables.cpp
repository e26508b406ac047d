#include "zoom/camera/CameraTables.h"

#include "zoom/camera/HugePages.h"

#include <algorithm>
#include <mutex>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace qc {

namespace {

using Tables = Camera::Tables;

// Tables of cameras that are gone, for the next camera. The preview keeps one camera and makes
// the next beside it; an export or an agent's frames may make a few more at once. Bounded in
// number and in bytes, so that one camera of a very long take does not keep its memory for good.
class TablePool {
public:
    static constexpr std::size_t maxTables = 4;
    static constexpr std::size_t maxBytes = std::size_t(64) << 20;

    TablePool() { free_.reserve(maxTables); }

    std::unique_ptr<Tables> take()
    {
        const std::lock_guard guard(lock_);
        if (free_.empty())
            return std::make_unique<Tables>();
        std::unique_ptr<Tables> tables = std::move(free_.back());
        free_.pop_back();
        poison(*tables, false);
        return tables;
    }

    void give(Tables* raw)
    {
        std::unique_ptr<Tables> tables(raw);
        if (bytes(*tables) > maxBytes)
            return;
        std::unique_ptr<Tables> oldest;
        const std::lock_guard guard(lock_);
        if (free_.size() >= maxTables) {
            oldest = std::move(free_.front()); // makes room, and is freed outside the lock
            free_.erase(free_.begin());
            poison(*oldest, false);
        }
        if (free_.capacity() == free_.size())
            return; // never grows: reserved up front
        poison(*tables, true);
        free_.push_back(std::move(tables));
    }

    std::size_t waiting()
    {
        const std::lock_guard guard(lock_);
        return free_.size();
    }

private:
    static std::size_t bytes(const Tables& t)
    {
        return (t.scales.capacity() + t.cxs.capacity() + t.cys.capacity() + t.edgeTrims.capacity()) * sizeof(double) +
               t.edgeStyles.capacity() * sizeof(ZoomSegment::EdgeStyle);
    }

    // Under the address checker a waiting table counts as released, so that a read through a
    // camera that is gone is still caught.
    template <class T>
    static void poison(const std::vector<T>& v, bool on)
    {
#if defined(__SANITIZE_ADDRESS__)
        if (v.capacity() > 0) {
            if (on)
                __asan_poison_memory_region(v.data(), v.capacity() * sizeof(T));
            else
                __asan_unpoison_memory_region(v.data(), v.capacity() * sizeof(T));
        }
#else
        (void)v, (void)on;
#endif
    }
    static void poison(const Tables& t, bool on)
    {
        poison(t.scales, on), poison(t.cxs, on), poison(t.cys, on), poison(t.edgeTrims, on), poison(t.edgeStyles, on);
    }

    std::mutex lock_;
    std::vector<std::unique_ptr<Tables>> free_; // oldest first
};

// Never destroyed: a camera may still be released while the process exits.
TablePool& pool()
{
    static TablePool* const shared = new TablePool;
    return *shared;
}

template <class T>
void refill(std::vector<T>& v, std::size_t size, T value)
{
    if (v.capacity() < size) {
        // Reserved afresh rather than grown, so that nothing is copied.
        std::vector<T>().swap(v);
        v.reserve(size);
        adviseHugePages(v.data(), size * sizeof(T));
    }
    v.assign(size, value);
}

} // namespace

std::size_t Camera::Tables::slot(std::size_t k) const
{
    // The first stretch that ends at or after k.
    const auto s = std::lower_bound(stretches.begin(), stretches.end(), k,
                                    [](const Stretch& stretch, std::size_t at) { return stretch.last < at; });
    if (s == stretches.end() || s->first > k)
        return npos;
    return s->offset + (k - s->first);
}

std::shared_ptr<Camera::Tables> Camera::Tables::make(std::size_t count, const std::vector<Stretch>& stretches)
{
    std::unique_ptr<Tables> tables = pool().take();
    tables->count = count;
    tables->stretches = stretches;
    std::size_t size = 0;
    for (Stretch& s : tables->stretches) {
        s.offset = size;
        size += s.last - s.first + 1;
    }
    refill(tables->scales, size, 1.0);
    refill(tables->cxs, size, 0.5);
    refill(tables->cys, size, 0.5);
    refill(tables->edgeTrims, size, 0.0);
    refill(tables->edgeStyles, size, ZoomSegment::EdgeStyle::stop);
    return std::shared_ptr<Tables>(tables.release(), [](Tables* gone) { pool().give(gone); });
}

std::size_t Camera::Tables::waiting()
{
    return pool().waiting();
}

} // namespace qc
