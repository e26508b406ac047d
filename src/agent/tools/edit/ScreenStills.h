#pragma once

#include "agent/insight/ScreenChange.h"
#include "agent/insight/ScreenThumbnails.h"
#include "agent/recordings/FileVersion.h"
#include "model/package/RecordingProject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qc::movie {
class MovieReader;
}

namespace qc::agent::editing {

// Small pictures of a recording's screen movie for pixel tests, in full-range 8-bit grey:
// thumbnails and the corners of pictures at full size. Each comes from the pictures the server
// keeps of the movie (an earlier measure, or the background reading as far as it has come)
// when they hold one, else it is decoded. The movie is opened when the first picture is
// decoded, and its reader is kept for the server's next call on the same version of the movie:
// an agent edits one take call after call, and opening a half-hour movie reads its whole
// index. A second reader is opened beside it for the calls after, so that pictures read ahead
// that lie after different key pictures are decoded at once. While this decodes (and while
// the call holds it back), the background reading waits. Not thread-safe: one call uses it.
class ScreenStills {
public:
    explicit ScreenStills(RecordingProject project);
    // Hands the movie's reader on to the next call.
    ~ScreenStills();
    ScreenStills(const ScreenStills&) = delete;
    ScreenStills& operator=(const ScreenStills&) = delete;

    static constexpr int thumbnailWidth = ThumbnailGrid::width;
    static constexpr int thumbnailHeight = ThumbnailGrid::height;
    // How far from the asked time a thumbnail's picture may be on screen.
    static constexpr double thumbnailTolerance = 0.02;

    // The corners of a picture on screen within `tolerance` of `time`, at least `depth` pixels
    // deep (fewer only in a picture smaller than that); none when it cannot be read.
    std::optional<PictureCorners> corners(double time, double tolerance, int depth);
    // A picture on screen within 0.02 s of `time` as a 64 x 36 thumbnail (2304 bytes, each the
    // mean of the pixels it covers) whatever the picture's shape. Each time is read once per
    // call; none when it cannot be read.
    std::optional<Thumbnail> thumbnail(double time);
    // Holds the background reading of the take back until this is destroyed.
    void holdReading();
    // Reads the thumbnails at `times` in the order of the movie, so that asking for them
    // afterwards, in any order, decodes nothing and never goes back in the movie.
    void readAhead(std::vector<double> times);
    // Decodes the thumbnails at `times` at once where they lie after different key pictures,
    // as `thumbnail` reads them; with one key picture before them all, nothing is read yet.
    void readAtOnce(std::vector<double> times);
    // The same for the corners at `times`, as `corners` with `tolerance` and a depth up to
    // PictureCorners::keptDepth asks for them.
    void readCornersAtOnce(std::vector<double> times, double tolerance);

private:
    // The picture on screen at `time`, decoded whole or not; none when it cannot be read.
    const AVFrame* decoded(double time);
    void readStretches(std::vector<double> times, bool corners);
    movie::MovieReader* reader();
    // The second reader, once it is open; null before.
    movie::MovieReader* second();
    KeptScreen& kept();

    RecordingProject project_;
    std::unique_ptr<movie::MovieReader> reader_;
    std::unique_ptr<movie::MovieReader> second_;
    std::optional<FileVersion> version_;
    bool openFailed_ = false;
    std::unique_ptr<ThumbnailScaler> scaler_;
    std::unique_ptr<KeptScreen> kept_;
    std::map<std::int64_t, std::optional<Thumbnail>> thumbnails_; // by microsecond
    std::map<std::int64_t, PictureCorners> corners_;              // read ahead, by microsecond
    std::shared_ptr<const AVFrame> lastDecoded_;
};

} // namespace qc::agent::editing
