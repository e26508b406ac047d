#pragma once

#include "platform/movie/MovieReader.h"

#include <cstdint>
#include <utility>

struct SwsContext;

namespace qc::movie {

// Turns decoded pictures into small 8-bit grey images for picture analysis: the brightness
// only, expanded to full range (0 black, 255 white, whatever range the movie was coded in) and
// shrunk by averaging the pixels each grey cell covers. Keeps its scaler between pictures of
// one size. One thread at a time.
class GreyScaler {
public:
    GreyScaler() = default;
    ~GreyScaler();
    GreyScaler(const GreyScaler&) = delete;
    GreyScaler& operator=(const GreyScaler&) = delete;

    // Writes `width` x `height` bytes, row by row, to `out`. False when the picture is empty or
    // cannot be converted.
    bool scale(const Picture& picture, int width, int height, std::uint8_t* out);

    // The picture's size in pixels; 0 x 0 for an empty picture.
    static std::pair<int, int> pixelSize(const Picture& picture);

private:
    SwsContext* scaler_ = nullptr;
};

} // namespace qc::movie
