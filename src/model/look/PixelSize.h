#pragma once

namespace qc {

// A width and height in pixels.
struct PixelSize {
    double width = 0;
    double height = 0;
    bool operator==(const PixelSize&) const = default;
};

} // namespace qc
