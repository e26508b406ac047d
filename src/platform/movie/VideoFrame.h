#pragma once

#include <cstdint>
#include <memory>

namespace qc::movie {

enum class PixelFormat {
    bgrx, // 32 bits a pixel, blue first, the fourth byte ignored (X11 TrueColor at depth 24 or 32)
};

// One picture handed to the writer without copying: the pixels stay where the capture put them,
// and `owner` keeps them alive until the encoder has read them.
struct VideoFrame {
    const std::uint8_t* data = nullptr;
    int stride = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::bgrx;
    std::shared_ptr<const void> owner;
};

} // namespace qc::movie
