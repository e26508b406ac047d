#include "agent/tools/edit/ScreenStills.h"

#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qc::agent::editing {
namespace {

// The reader the last call used, with the version of the movie it reads. The request thread
// is the only user; the lock keeps a hand-over whole all the same.
struct KeptReader {
    std::mutex lock;
    std::optional<FileVersion> version;
    std::unique_ptr<movie::MovieReader> reader;
};

KeptReader& keptReader()
{
    static KeptReader shared;
    return shared;
}

std::int64_t microseconds(double time)
{
    return std::llround(time * 1e6);
}

} // namespace

ScreenStills::ScreenStills(RecordingProject project) : project_(std::move(project)) {}

ScreenStills::~ScreenStills()
{
    if (reader_ && version_) {
        KeptReader& kept = keptReader();
        const std::lock_guard guard(kept.lock);
        kept.version = std::move(version_);
        kept.reader = std::move(reader_);
    }
}

KeptScreen& ScreenStills::kept()
{
    if (!kept_)
        kept_ = std::make_unique<KeptScreen>(project_);
    return *kept_;
}

movie::MovieReader* ScreenStills::reader()
{
    if (reader_ || openFailed_)
        return reader_.get();
    const auto file = project_.screenURL();
    version_ = FileVersion::of(file);
    if (version_) {
        KeptReader& kept = keptReader();
        const std::lock_guard guard(kept.lock);
        if (kept.reader && kept.version == version_) {
            reader_ = std::move(kept.reader);
            kept.version.reset();
            return reader_.get();
        }
    }
    auto opened = movie::MovieReader::open(file);
    if (opened)
        reader_ = std::move(*opened);
    else
        openFailed_ = true;
    return reader_.get();
}

const AVFrame* ScreenStills::decoded(double time)
{
    // This call decodes: the background reading waits until it has answered.
    kept().holdReading();
    movie::MovieReader* movie = reader();
    if (!movie)
        return nullptr;
    auto shown = movie->pictureAt(std::max(time, 0.0));
    if (!shown || !shown->frame || shown->frame->width <= 0 || shown->frame->height <= 0)
        return nullptr;
    lastDecoded_ = shown->frame;
    if (!scaler_)
        scaler_ = std::make_unique<ThumbnailScaler>();
    return lastDecoded_.get();
}

std::optional<PictureCorners> ScreenStills::corners(double time, double tolerance, int depth)
{
    KeptPicture picture;
    if (kept().showing(time, tolerance, true, picture) == Seen::picture && !picture.corners.empty()
        && picture.corners.depth >= std::min(depth, std::min(picture.corners.width, picture.corners.height)))
        return std::move(picture.corners);
    const AVFrame* frame = decoded(time);
    if (!frame)
        return std::nullopt;
    PictureCorners corners = scaler_->corners(*frame, depth);
    if (corners.empty())
        return std::nullopt;
    return corners;
}

std::optional<Thumbnail> ScreenStills::thumbnail(double time)
{
    const std::int64_t key = microseconds(time);
    if (const auto found = thumbnails_.find(key); found != thumbnails_.end())
        return found->second;
    std::optional<Thumbnail> picture;
    KeptPicture keptPicture;
    switch (kept().showing(time, thumbnailTolerance, false, keptPicture)) {
    case Seen::picture:
        picture = std::move(keptPicture.thumbnail);
        break;
    case Seen::damaged:
        // Where the movie is damaged, the picture on screen is not known: no stand-in is made.
        break;
    case Seen::unknown:
        // A picture the decoder patched up from a damaged one is not what was on screen.
        if (const AVFrame* frame = decoded(time);
            frame && frame->decode_error_flags == 0 && !(frame->flags & AV_FRAME_FLAG_CORRUPT))
            if (Thumbnail scaled = (*scaler_)(*frame); !scaled.empty())
                picture = std::move(scaled);
        break;
    }
    thumbnails_.emplace(key, picture);
    return picture;
}

void ScreenStills::readAhead(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    for (const double t : times)
        thumbnail(t);
}

} // namespace qc::agent::editing
