#pragma once

#include <cstdint>
#include <memory>

namespace qc::screen {

// One captured picture. The pixels are 32 bits each, blue first, the fourth byte meaningless
// (BGRX). They stay valid, and their buffer stays out of the capture's hands, as long as any
// copy of `owner` lives: a sink that keeps frames makes the capture wait for free buffers.
struct ScreenFrame {
    const std::uint8_t* data = nullptr;
    int stride = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
    double time = 0; // host-clock seconds once the picture had been read
    std::shared_ptr<const void> owner;
};

} // namespace qc::screen
