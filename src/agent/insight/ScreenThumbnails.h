#pragma once

#include "base/Result.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

// The first pixels of a picture's four diagonals, walked from each corner inward, in 8-bit
// full-range grey at the picture's own size: all that the zoom tools' window test and edge
// trim read of a picture, so that a few hundred bytes stand for a whole picture there.
struct PictureCorners {
    // How deep the kept pictures' diagonals go: the edge trim walks at most 30 points of
    // pixels, so this serves up to four pixels a point; the window test reads a hundredth of
    // the width in, so this serves pictures up to 12,700 pixels wide.
    static constexpr int keptDepth = 128;

    int width = 0;  // of the picture
    int height = 0;
    int depth = 0;  // pixels of each diagonal
    std::vector<std::uint8_t> pixels; // `depth` per corner: top-left, top-right, bottom-left, bottom-right

    bool empty() const { return depth <= 0; }
    // The pixel `position` steps in from `corner` (0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right) along the diagonal: position p of the top-right corner is at
    // (width - 1 - p, p).
    std::uint8_t at(int corner, int position) const
    {
        return pixels[std::size_t(corner) * std::size_t(depth) + std::size_t(position)];
    }
};

// One kept picture: its thumbnail and its corners.
struct KeptPicture {
    Thumbnail thumbnail;
    PictureCorners corners;
};

// What the kept pictures say of a moment: a picture, that the movie is damaged there, or
// nothing (not kept, or not decoded yet).
enum class Seen { picture, damaged, unknown };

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
    // The corners of the same pictures, at most PictureCorners::keptDepth deep.
    std::vector<PictureCorners> corners;
    // When each entry's picture starts on the movie's clock, and how long a picture lasts at
    // the movie's frame rate (0 when it has none): a picture is known to be on screen for that
    // long, though a still screen may hold it longer.
    std::vector<double> pictureTimes;
    double frameLength = 0;
    int decodedPictures = 0;
    // Pictures kept between the grid's, so that every moment lies within `betweenTolerance`
    // of a kept picture on screen (the cut tools' picture tests ask that much): their
    // thumbnails and when each starts, in time order. At 30 or 60 pictures a second that is
    // one picture between two grid points.
    static constexpr double betweenTolerance = 0.02;
    std::vector<Thumbnail> between;
    std::vector<double> betweenTimes;
    // Stretches of the movie, in time order, whose pictures could not be decoded (a damaged
    // file): from the first picture lost to the next one decoded whole, or to the movie's end.
    // The grid shows the last picture before each, as if the screen stood still.
    std::vector<std::pair<double, double>> damaged;

    // The entry for moment `time`: empty when it lies past the last picture (or before 0).
    const Thumbnail& at(double time) const;
    // A kept picture on screen at some moment within `tolerance` of `time`, put in `picture`:
    // the one on screen at `time` itself when it is kept, so that a kept picture is the very
    // one a decoder would give whenever one is. With `corners` only the grid's entries, which
    // keep them, are looked at; the pictures between have none. `damaged` where the movie is
    // damaged, `unknown` where no kept picture is on screen near `time`.
    Seen find(double time, double tolerance, bool corners, KeptPicture& picture) const;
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
    // The picture's corners, `depth` pixels deep (fewer in a smaller picture); empty when the
    // picture cannot be read.
    PictureCorners corners(const AVFrame& frame, int depth);

private:
    Thumbnail scaled(const AVFrame& frame);
    SwsContext* scaler_ = nullptr;
    SwsContext* greyScaler_ = nullptr;
};

// What a decode of the grid shares with other threads while it runs: the entries it has
// settled so far, and holds that make it wait. Any thread.
class GridProgress {
public:
    // As ThumbnailGrid::find, among the pictures decoded so far: `unknown` while the
    // pictures around `time` are not all decoded, or once the decode has ended (its grid is
    // then kept whole) unless the grid was handed back with `keep`; `damaged` where the movie
    // is known to be damaged. Fills `picture` when one is seen.
    Seen showing(double time, double tolerance, bool corners, KeptPicture& picture) const;
    // The finished grid, for those who looked at the decode while it ran.
    void keep(std::shared_ptr<const ThumbnailGrid> grid);

    // While held, the decode waits between packets, so that a call decoding pictures of its
    // own has the processor to itself. Each hold is released once.
    void hold();
    void release();

private:
    friend class GridDecode;
    mutable std::mutex lock_;
    std::condition_variable_any released_;
    int holds_ = 0;
    bool ended_ = false;
    ThumbnailGrid grid_;    // being filled, under the lock
    double settled_ = 0;    // moments before this are final in `grid_`
    std::shared_ptr<const ThumbnailGrid> kept_; // once it has ended
};

// How a reading of a movie's pictures is spread: up to `decoders` decoders at once, each on
// `threads` threads, each reading its own part of the movie from a key picture on, parts at
// least `partSeconds` long. 0 chooses by the processor count: a decoder for every 4 of them,
// at most 3, sharing them all.
struct PictureReading {
    int decoders = 0;
    int threads = 0;
    double partSeconds = 8;
};

// Decodes the first video track of `movie` once (in parts on several decoders at once where it
// can, see readScreenPictures), and keeps only the grid's thumbnails and corners and the
// pictures between: the same grid however it is read. With `progress`, the entries are shown
// there as they are settled, in time order, and its holds pause the decode. Fails with a
// sentence when the movie cannot be opened, has no video track, yields no picture at all, or
// `stop` is requested. Any thread.
Result<ThumbnailGrid, std::string> decodeThumbnailGrid(const std::filesystem::path& movie, std::stop_token stop,
                                                       GridProgress* progress = nullptr, const PictureReading& how = {});

} // namespace qc::agent
