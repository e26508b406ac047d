#pragma once

#include <cstdint>
#include <memory>

namespace qc::camera {

// One camera picture: 32-bit BGRA pixels (alpha opaque) and the host-clock time at which the
// camera took it. The pixels are shared, not copied: `owner` keeps them alive, so an observer
// that needs the picture later keeps a copy of the frame value.
struct CameraFrame {
    const std::uint8_t* data = nullptr;
    int stride = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
    double time = 0;
    std::shared_ptr<const void> owner;
};

} // namespace qc::camera
