#include "image/Image.h"

#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace qc::render {

namespace {

// Pixel buffers given back by images that are gone, for the next image of the same size. A frame
// is drawn through a handful of whole-frame images, all of a few sizes, so each frame after the
// first finds its buffers here rather than asking the system for fresh pages (at 4K each would be
// a new mapping, faulted in a page at a time). Bounded, so that a burst of images does not keep
// its memory for good.
class BufferPool {
public:
    static constexpr std::size_t maxBuffers = 24;
    static constexpr std::size_t maxBytes = std::size_t(256) << 20;
    // Smaller pictures (the pointer, a ripple) come cheaply from the allocator's own free lists.
    static constexpr std::size_t minBytes = std::size_t(1) << 20;

    void* take(std::size_t bytes)
    {
        if (bytes >= minBytes) {
            const std::lock_guard guard(lock_);
            for (auto it = free_.begin(); it != free_.end(); ++it) {
                if (it->second == bytes) {
                    void* memory = it->first;
                    held_ -= bytes;
                    free_.erase(it);
                    ++reused_;
                    unpoison(memory, bytes);
                    return memory;
                }
            }
        }
        return std::aligned_alloc(64, bytes);
    }

    void give(void* memory, std::size_t bytes)
    {
        if (!(bytes >= minBytes && bytes <= maxBytes)) {
            std::free(memory);
            return;
        }
        std::vector<void*> released;
        {
            const std::lock_guard guard(lock_);
            // The oldest buffers make room for the newest, whose size the next frame asks for.
            while (!free_.empty() && (free_.size() >= maxBuffers || held_ + bytes > maxBytes)) {
                unpoison(free_.front().first, free_.front().second);
                released.push_back(free_.front().first);
                held_ -= free_.front().second;
                free_.erase(free_.begin());
            }
            free_.emplace_back(memory, bytes);
            held_ += bytes;
            poison(memory, bytes);
        }
        for (void* p : released) {
            std::free(p);
        }
    }

    void releaseAll()
    {
        std::vector<std::pair<void*, std::size_t>> released;
        {
            const std::lock_guard guard(lock_);
            released.swap(free_);
            held_ = 0;
        }
        for (auto& [memory, bytes] : released) {
            unpoison(memory, bytes);
            std::free(memory);
        }
    }

    std::size_t reused()
    {
        const std::lock_guard guard(lock_);
        return reused_;
    }

private:
    // Under the address checker a buffer waiting in the pool counts as released, so that a use
    // after its image is gone is still caught.
    static void poison(void* memory, std::size_t bytes)
    {
#if defined(__SANITIZE_ADDRESS__)
        __asan_poison_memory_region(memory, bytes);
#else
        (void)memory, (void)bytes;
#endif
    }
    static void unpoison(void* memory, std::size_t bytes)
    {
#if defined(__SANITIZE_ADDRESS__)
        __asan_unpoison_memory_region(memory, bytes);
#else
        (void)memory, (void)bytes;
#endif
    }

    std::mutex lock_;
    std::vector<std::pair<void*, std::size_t>> free_; // oldest first
    std::size_t held_ = 0;
    std::size_t reused_ = 0;
};

// Never destroyed: images may still be released while the process exits.
BufferPool& pool()
{
    static BufferPool* const shared = new BufferPool;
    return *shared;
}

} // namespace

Image Image::allocate(PixelBox box)
{
    Image image;
    if (box.empty())
        return image;
    image.box_ = box;
    image.stride_ = ((box.width * 4 + 63) / 64) * 64;
    const std::size_t bytes = ((static_cast<std::size_t>(image.stride_) * box.height + 63) / 64) * 64;
    void* memory = pool().take(bytes);
    if (!memory)
        throw std::bad_alloc();
    image.owner_ = std::shared_ptr<void>(memory, [bytes](void* p) { pool().give(p, bytes); });
    image.data_ = static_cast<const std::uint8_t*>(memory);
    return image;
}

std::size_t Image::reusedBuffers()
{
    return pool().reused();
}

void Image::releaseSpareBuffers()
{
    pool().releaseAll();
}

Image Image::wrap(PixelBox box, const std::uint8_t* pixels, int stride, std::shared_ptr<const void> owner)
{
    Image image;
    image.box_ = box;
    image.data_ = pixels;
    image.stride_ = stride;
    image.owner_ = std::move(owner);
    return image;
}

} // namespace qc::render
