#pragma once

#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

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
    int decodedPictures = 0;

    // The entry for moment `time`: empty when it lies past the last picture (or before 0).
    const Thumbnail& at(double time) const;
};

// Decodes the first video track of `movie` once, forward, on the codec's own threads, and keeps
// only the thumbnails of the grid. Fails with a sentence when the movie cannot be opened, has
// no video track, yields no picture at all, or `stop` is requested. Any thread.
Result<ThumbnailGrid, std::string> decodeThumbnailGrid(const std::filesystem::path& movie, std::stop_token stop);

} // namespace qc::agent
