#pragma once

#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace qc::agent {

// A 64 x 36 picture in 8-bit full-range grey, rows of 64 bytes, top row first. Empty stands
// for a moment with no picture.
using Thumbnail = std::vector<std::uint8_t>;

// Thumbnails of a movie's pictures every `step` seconds: entry j shows the picture nearest to
// j × step among those starting within 0.05 s of it, else the one on screen then. Any moment
// lies within 0.05 s of a grid point, so one decode serves every window length the tools ask
// for.
struct ThumbnailGrid {
    static constexpr double step = 0.1;
    static constexpr double tolerance = 0.05;
    static constexpr int width = 64;
    static constexpr int height = 36;

    std::vector<Thumbnail> thumbnails;
    // When each entry's picture starts on the movie's clock, and how long a picture lasts at
    // the movie's frame rate (0 when it has none): a picture is known to be on screen for that
    // long, though a still screen may hold it longer.
    std::vector<double> pictureTimes;
    double frameLength = 0;
    int decodedPictures = 0;
    // Stretches of the movie, in time order, whose pictures could not be decoded (a damaged
    // file): from the first picture lost to the next one decoded whole, or to the movie's end.
    // The grid shows the last picture before each, as if the screen stood still.
    std::vector<std::pair<double, double>> damaged;

    // The entry for moment `time`: empty when it lies past the last picture (or before 0).
    const Thumbnail& at(double time) const;
    // An entry whose picture is on screen at some moment within `tolerance` of `time`; null
    // when no entry's picture is, or the movie is damaged there.
    const Thumbnail* showing(double time, double tolerance) const;
    // Whether `time` lies in a damaged stretch.
    bool damagedAt(double time) const;
};

// Turns decoded pictures into 64 x 36 thumbnails. A picture with an 8-bit luma plane (every
// format the screen recorder and common encoders write) is averaged cell by cell straight from
// that plane: a general scaler's area filter over a 1080p picture costs more than decoding it.
// Other formats go through the scaler. One thread uses it.
class ThumbnailScaler {
public:
    ThumbnailScaler() = default;
    ~ThumbnailScaler();
    ThumbnailScaler(const ThumbnailScaler&) = delete;
    ThumbnailScaler& operator=(const ThumbnailScaler&) = delete;

    // Empty when the picture cannot be scaled.
    Thumbnail operator()(const AVFrame& frame);

private:
    Thumbnail scaled(const AVFrame& frame);
    SwsContext* scaler_ = nullptr;
};

// Decodes the first video track of `movie` once, forward, on the codec's own threads, and keeps
// only the thumbnails of the grid. Fails with a sentence when the movie cannot be opened, has
// no video track, yields no picture at all, or `stop` is requested. Any thread.
Result<ThumbnailGrid, std::string> decodeThumbnailGrid(const std::filesystem::path& movie, std::stop_token stop);

} // namespace qc::agent
