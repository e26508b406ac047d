#pragma once

#include "image/Geometry.h"

#include <cstdint>
#include <memory>

namespace qc::render {

// A picture placed on the canvas: premultiplied 8-bit BGRA pixels covering `box`; everything
// outside the box is transparent. The pixels are shared between copies and never changed once
// the image is handed on, so images pass freely between threads.
class Image {
public:
    Image() = default;
    // New pixels, uninitialised, covering `box`. Large buffers come back from images already
    // released where one of the same size is waiting.
    static Image allocate(PixelBox box);
    // How many large buffers `allocate` has taken back from images that were gone; any thread.
    static std::size_t reusedBuffers();
    // Frees the buffers waiting for a new image, for when drawing has stopped for a while (a
    // play or an export ended): they would otherwise stay with the process. Any thread.
    static void releaseSpareBuffers();
    // Wraps pixels owned elsewhere; `owner` keeps them alive.
    static Image wrap(PixelBox box, const std::uint8_t* pixels, int stride, std::shared_ptr<const void> owner);

    const PixelBox& box() const { return box_; }
    int stride() const { return stride_; }
    bool empty() const { return box_.empty() || !data_; }
    const std::uint8_t* row(int canvasY) const { return data_ + static_cast<std::ptrdiff_t>(canvasY - box_.y) * stride_; }
    const std::uint8_t* pixel(int canvasX, int canvasY) const { return row(canvasY) + (canvasX - box_.x) * 4; }
    // Writable access, for the backend that is making the image.
    std::uint8_t* mutableRow(int canvasY) { return const_cast<std::uint8_t*>(row(canvasY)); }
    const std::shared_ptr<const void>& owner() const { return owner_; }

    // The same pixels placed elsewhere on the canvas.
    Image movedTo(int x, int y) const
    {
        Image moved = *this;
        moved.box_.x = x;
        moved.box_.y = y;
        return moved;
    }

private:
    PixelBox box_;
    const std::uint8_t* data_ = nullptr;
    int stride_ = 0;
    std::shared_ptr<const void> owner_;
};

} // namespace qc::render
