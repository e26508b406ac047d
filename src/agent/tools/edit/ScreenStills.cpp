#include "agent/tools/edit/ScreenStills.h"

#include "agent/insight/ScreenChange.h"
#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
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
    sws_freeContext(scaler_);
    if (reader_ && version_) {
        KeptReader& kept = keptReader();
        const std::lock_guard guard(kept.lock);
        kept.version = std::move(version_);
        kept.reader = std::move(reader_);
    }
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

std::optional<ScreenStills::Grey> ScreenStills::full(double time)
{
    movie::MovieReader* movie = reader();
    if (!movie)
        return std::nullopt;
    auto shown = movie->pictureAt(std::max(time, 0.0));
    if (!shown || !shown->frame)
        return std::nullopt;
    const AVFrame& frame = *shown->frame;
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    // Only the luma plane is read, brought to full range: the grey of the picture.
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                   frame.height, AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_)
        return std::nullopt;
    const int* matrix = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler_, matrix, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, matrix, 1, 0, 1 << 16,
                             1 << 16);
    Grey grey{frame.width, frame.height, std::vector<std::uint8_t>(std::size_t(frame.width) * std::size_t(frame.height))};
    std::uint8_t* planes[4] = {grey.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {frame.width, 0, 0, 0};
    if (sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height)
        return std::nullopt;
    return grey;
}

std::optional<Thumbnail> ScreenStills::thumbnail(double time)
{
    const std::int64_t key = microseconds(time);
    if (const auto found = thumbnails_.find(key); found != thumbnails_.end())
        return found->second;
    if (!keptLooked_) {
        kept_ = keptThumbnailGrid(project_);
        keptLooked_ = true;
    }
    std::optional<Thumbnail> picture;
    // Where the movie is damaged, the picture on screen is not known: no stand-in is made.
    const bool damaged = kept_ && kept_->damagedAt(time);
    if (kept_ && !damaged)
        if (const Thumbnail* shown = kept_->showing(time, thumbnailTolerance))
            picture = *shown;
    if (!picture && !damaged)
        if (movie::MovieReader* movie = reader())
            // A picture the decoder patched up from a damaged one is not what was on screen.
            if (auto shown = movie->pictureAt(std::max(time, 0.0));
                shown && shown->frame && shown->frame->decode_error_flags == 0
                && !(shown->frame->flags & AV_FRAME_FLAG_CORRUPT)) {
                if (!thumbnailScaler_)
                    thumbnailScaler_ = std::make_unique<ThumbnailScaler>();
                if (Thumbnail scaled = (*thumbnailScaler_)(*shown->frame); !scaled.empty())
                    picture = std::move(scaled);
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
