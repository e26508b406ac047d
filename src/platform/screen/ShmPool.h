#pragma once

// Shared-memory picture buffers for XShmGetImage. Internal to this folder: brings in Xlib.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qc::screen::detail {

// A fixed number of equal buffers, each a System V shared-memory segment the X server can
// write into. A buffer handed out with `hold` comes back when the last copy of its owner goes,
// on whatever thread that is.
class ShmPool : public std::enable_shared_from_this<ShmPool> {
public:
    struct Buffer {
        XShmSegmentInfo info{};
        XImage* image = nullptr;
        bool free = true;
    };

    static std::shared_ptr<ShmPool> create(::Display* display, Visual* visual, int depth, int width, int height,
                                           int count, std::string& error);
    ~ShmPool();
    ShmPool(const ShmPool&) = delete;
    ShmPool& operator=(const ShmPool&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }

    // A free buffer, or none when every buffer is held. Capture thread.
    Buffer* acquire();
    // Gives the buffer back unless an owner made by `hold` keeps it. Capture thread.
    void release(Buffer* buffer);
    // An owner that keeps the buffer until its last copy goes. Capture thread.
    std::shared_ptr<const void> hold(Buffer* buffer);
    // Tells the server to let go of the segments; the memory stays until the pool goes.
    // Capture thread, before the connection closes.
    void detach(::Display* display);

private:
    ShmPool() = default;

    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::mutex mutex_;
    int width_ = 0, height_ = 0, depth_ = 0;
    bool attached_ = false;
};

} // namespace qc::screen::detail
