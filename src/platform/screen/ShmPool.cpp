/*
 * Builds a fixed set of equal picture buffers in System V shared memory, attached both here and in
 * the X server, and lends them out one at a time. A buffer is taken with acquire(), then either
 * given back with release() or wrapped by hold(), whose owner gives it back by itself. The free
 * flags are guarded by a mutex because that return can happen on another thread. Held buffers also
 * keep the whole pool alive, so the memory outlasts detach() and the X connection.
 */
#include "platform/screen/ShmPool.h"

#include "platform/x11/ErrorTrap.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace qc::screen::detail {

std::shared_ptr<ShmPool> ShmPool::create(::Display* display, Visual* visual, int depth, int width, int height,
                                         int count, std::string& error)
{
    // The constructor is private, which rules out make_shared; shared ownership is needed from the
    // start because hold() calls shared_from_this().
    std::shared_ptr<ShmPool> pool(new ShmPool);
    pool->width_ = width;
    pool->height_ = height;
    pool->depth_ = depth;
    x11::ErrorTrap trap(display);
    for (int i = 0; i < count; ++i) {
        // Each buffer has its own heap allocation because Xlib keeps the address of `info` inside
        // the image, so it must not move when the vector grows.
        auto b = std::make_unique<Buffer>();
        b->image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &b->info,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!b->image) {
            error = "the X server could not make a shared picture buffer";
            return nullptr;
        }
        // The size uses Xlib's padded row length, not width times pixel size: at 7680 bytes a row
        // and 1080 rows this is 8,294,400 bytes. The cast makes the product size_t, so it cannot
        // overflow int.
        b->info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(b->image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (b->info.shmid < 0) {
            XDestroyImage(b->image);
            error = "the system refused shared memory for the screen pictures";
            return nullptr;
        }
        b->info.shmaddr = b->image->data = static_cast<char*>(shmat(b->info.shmid, nullptr, 0));
        b->info.readOnly = False;
        // shmat reports failure as -1, not as null.
        if (b->info.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(b->info.shmid, IPC_RMID, nullptr);
            b->image->data = nullptr;
            XDestroyImage(b->image);
            error = "the system refused shared memory for the screen pictures";
            return nullptr;
        }
        // This is only a queued request: a refusal comes back later as an X error, so the trap is
        // asked once, after all buffers.
        XShmAttach(display, &b->info);
        pool->buffers_.push_back(std::move(b));
    }
    pool->attached_ = true;
    const bool failed = trap.failed();
    // Marked for removal at once, so the segments vanish with the process however it ends.
    for (auto& b : pool->buffers_)
        shmctl(b->info.shmid, IPC_RMID, nullptr);
    if (failed) {
        error = "the X server cannot share pictures with this program (MIT-SHM refused)";
        pool->attached_ = false;
        return nullptr;
    }
    return pool;
}

// Runs when the last reference goes, which may be an owner from hold() on another thread, so it
// makes no use of the display.
ShmPool::~ShmPool()
{
    for (auto& b : buffers_) {
        if (b->info.shmaddr && b->info.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(b->info.shmaddr);
        if (b->image) {
            b->image->data = nullptr; // the segment is not Xlib's to free
            XDestroyImage(b->image);
        }
    }
}

// Takes the first free buffer and marks it under the lock; null means the caller has to do without
// one for now.
ShmPool::Buffer* ShmPool::acquire()
{
    std::lock_guard lock(mutex_);
    for (auto& b : buffers_) {
        if (b->free) {
            b->free = false;
            return b.get();
        }
    }
    return nullptr;
}

void ShmPool::release(Buffer* buffer)
{
    std::lock_guard lock(mutex_);
    buffer->free = true;
}

std::shared_ptr<const void> ShmPool::hold(Buffer* buffer)
{
    auto self = shared_from_this();
    // The deleter ignores the pointer and frees nothing: it marks the buffer free again. Capturing
    // `self` keeps the pool, and so the mapped memory, alive until then.
    return std::shared_ptr<const void>(buffer->image->data, [self, buffer](const void*) { self->release(buffer); });
}

void ShmPool::detach(::Display* display)
{
    // Makes a second call, or one on a pool that never finished attaching, do nothing.
    if (!attached_)
        return;
    x11::ErrorTrap trap(display);
    for (auto& b : buffers_)
        XShmDetach(display, &b->info);
    trap.failed();
    attached_ = false;
}

} // namespace qc::screen::detail
