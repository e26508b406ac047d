#pragma once

#include "agent/insight/ScreenThumbnails.h"
#include "agent/recordings/FileVersion.h"
#include "model/package/RecordingProject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct SwsContext;

namespace qc::movie {
class MovieReader;
}

namespace qc::agent::editing {

// Pictures of a recording's screen movie in full-range 8-bit grey, for pixel tests: decoded
// straight to grey (no colour picture is made). The movie is opened when the first picture is
// asked for, and its reader is kept for the server's next call on the same version of the
// movie: an agent edits one take call after call, and opening a half-hour movie reads its whole
// index. Not thread-safe: one call uses it.
class ScreenStills {
public:
    explicit ScreenStills(RecordingProject project);
    // Hands the movie's reader on to the next call.
    ~ScreenStills();
    ScreenStills(const ScreenStills&) = delete;
    ScreenStills& operator=(const ScreenStills&) = delete;

    struct Grey {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels; // rows of `width` bytes
        std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    };

    static constexpr int thumbnailWidth = ThumbnailGrid::width;
    static constexpr int thumbnailHeight = ThumbnailGrid::height;
    // How far from the asked time a thumbnail's picture may be on screen.
    static constexpr double thumbnailTolerance = 0.02;

    // The picture on screen at `time`, at full size; none when it cannot be read.
    std::optional<Grey> full(double time);
    // A picture on screen within 0.02 s of `time` as a 64 x 36 thumbnail (2304 bytes, each the
    // mean of the pixels it covers) whatever the picture's shape: one of the thumbnails the
    // server keeps of the movie when they hold such a picture, else decoded. Each time is read
    // once per call; none when it cannot be read.
    std::optional<Thumbnail> thumbnail(double time);
    // Reads the thumbnails at `times` in the order of the movie, so that asking for them
    // afterwards, in any order, decodes nothing and never goes back in the movie.
    void readAhead(std::vector<double> times);

private:
    movie::MovieReader* reader();

    RecordingProject project_;
    std::unique_ptr<movie::MovieReader> reader_;
    std::optional<FileVersion> version_;
    bool openFailed_ = false;
    SwsContext* scaler_ = nullptr;
    std::unique_ptr<ThumbnailScaler> thumbnailScaler_;
    std::shared_ptr<const ThumbnailGrid> kept_;
    bool keptLooked_ = false;
    std::map<std::int64_t, std::optional<Thumbnail>> thumbnails_; // by microsecond
};

} // namespace qc::agent::editing
