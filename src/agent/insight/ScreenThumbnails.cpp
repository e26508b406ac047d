#include "agent/insight/ScreenThumbnails.h"

#include "agent/insight/ScreenPictureReading.h"

#include "platform/movie/FFmpegPointers.h"
#include "platform/memory/FreedMemory.h"
#include "platform/movie/LumaRange.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace qc::agent {
namespace {

using namespace qc::movie;

// A picture with an 8-bit luma plane, averaged cell by cell straight from that plane.
Thumbnail fromLuma(const AVFrame& frame)
{
    constexpr int w = ThumbnailGrid::width;
    constexpr int h = ThumbnailGrid::height;
    const bool limited = limitedRange(frame);
    // A large picture is read on a lattice of every `step`-th row and column: still about a
    // hundred samples per cell, at a fraction of the reads.
    const int step = std::max(1, std::min(frame.width / (w * 8), frame.height / (h * 8)));
    std::vector<std::uint64_t> sums(std::size_t(w) * h, 0);
    std::vector<std::uint32_t> counts(std::size_t(w) * h, 0);
    for (int y = 0; y < frame.height; y += step) {
        const std::uint8_t* row = frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0];
        const std::size_t cellRow = std::size_t(std::int64_t(y) * h / frame.height) * w;
        for (int cx = 0; cx < w; ++cx) {
            const int x0 = int((std::int64_t(cx) * frame.width + w - 1) / w);
            const int x1 = int((std::int64_t(cx + 1) * frame.width + w - 1) / w);
            const int first = (x0 + step - 1) / step * step;
            std::uint32_t sum = 0;
            std::uint32_t count = 0;
            for (int x = first; x < x1; x += step, ++count)
                sum += row[x];
            sums[cellRow + std::size_t(cx)] += sum;
            counts[cellRow + std::size_t(cx)] += count;
        }
    }
    Thumbnail out(std::size_t(w) * h, 0);
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = fullRangeGrey(counts[k] > 0 ? double(sums[k]) / double(counts[k]) : 0, limited);
    return out;
}

bool hasEightBitLuma(const AVFrame& frame)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    return format && !(format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE)) &&
           format->nb_components >= 1 && format->comp[0].plane == 0 && format->comp[0].depth == 8 &&
           format->comp[0].step == 1 && format->comp[0].offset == 0;
}

bool hasLumaPlane(const AVFrame& frame)
{
    return hasEightBitLuma(frame) && frame.width >= ThumbnailGrid::width && frame.height >= ThumbnailGrid::height;
}

// Notes the stretches whose pictures are lost while the pictures arrive in time order. The
// decoder's threads tell of a refused packet some pictures late, so a refusal only says that a
// gap in the pictures that follow is pictures lost, not which.
class DamageLog {
public:
    DamageLog(ThumbnailGrid& grid, double frameLength) : grid_(grid), frameLength_(frameLength) {}

    void refused() { pending_ = true; }

    // Moments before this cannot be found damaged later: a run of flagged pictures, or a
    // refused packet whose lost pictures are not known yet, leaves what follows open.
    double settledUntil() const
    {
        if (from_)
            return *from_;
        if (pending_)
            return wholeUntil_.value_or(0);
        return std::numeric_limits<double>::infinity();
    }

    void picture(double time, double duration, bool flagged)
    {
        if (flagged) {
            if (!from_)
                from_ = time;
            return;
        }
        if (from_) {
            add(*from_, time);
            from_.reset();
        } else if (pending_ && wholeUntil_ && time > *wholeUntil_ + 0.5 * frameLength_) {
            add(*wholeUntil_, time);
            pending_ = false;
        }
        wholeUntil_ = time + std::max(duration, 0.0);
    }

    // `end`: where the track says its pictures end.
    void finish(double end)
    {
        const double until = wholeUntil_.value_or(0);
        if (from_)
            add(*from_, std::max(end, *from_));
        else if (end > until + (pending_ ? 0.5 * frameLength_ : std::max(0.5, 2 * frameLength_)))
            add(until, end);
    }

private:
    void add(double from, double to) { grid_.damaged.emplace_back(std::max(from, 0.0), to); }

    ThumbnailGrid& grid_;
    const double frameLength_;
    bool pending_ = false;
    std::optional<double> from_;       // the first of a run of pictures the decoder flagged
    std::optional<double> wholeUntil_; // the end of the last picture decoded whole
};

// Hands each grid point the picture it shows while the pictures arrive in time order.
class GridFiller {
public:
    explicit GridFiller(ThumbnailGrid& grid) : grid_(grid) {}

    void add(KeptPicture picture, double time)
    {
        ++grid_.decodedPictures;
        bool picked = false;
        while (gridTime(grid_.thumbnails.size()) <= time + 1e-9) {
            const double g = gridTime(grid_.thumbnails.size());
            const bool takeNew = !previous_ || (time - g <= ThumbnailGrid::tolerance && time - g < g - previousTime_);
            if (takeNew) {
                push(picture, time);
                picked = true;
            } else {
                push(*previous_, previousTime_);
                previousPicked_ = true;
                keptUntil_ = std::max(keptUntil_, previousTime_ + grid_.frameLength);
            }
        }
        // The picture before this one is no grid entry's from now on: it is kept between
        // them when, left out, the moments up to this one would lie too far from any kept
        // picture.
        if (previous_ && !previousPicked_ && grid_.frameLength > 0
            && time - keptUntil_ > 2 * ThumbnailGrid::betweenTolerance + 1e-9) {
            grid_.between.push_back(std::move(previous_->thumbnail));
            grid_.betweenTimes.push_back(previousTime_);
            keptUntil_ = previousTime_ + grid_.frameLength;
        }
        previous_ = std::move(picture);
        previousTime_ = time;
        previousPicked_ = picked;
        if (picked)
            keptUntil_ = time + grid_.frameLength;
    }

    // The last picture stays on screen for its own duration, and a grid point within the
    // tolerance after that still sees it.
    void finish(double lastDuration)
    {
        if (!previous_)
            return;
        const double end = previousTime_ + std::max(0.0, lastDuration);
        while (gridTime(grid_.thumbnails.size()) <= end + ThumbnailGrid::tolerance + 1e-9)
            push(*previous_, previousTime_);
    }

private:
    static double gridTime(std::size_t index) { return double(index) * ThumbnailGrid::step; }

    void push(const KeptPicture& picture, double time)
    {
        grid_.thumbnails.push_back(picture.thumbnail);
        grid_.corners.push_back(picture.corners);
        grid_.pictureTimes.push_back(time);
    }

    ThumbnailGrid& grid_;
    std::optional<KeptPicture> previous_;
    double previousTime_ = 0;
    bool previousPicked_ = false; // by a grid entry
    double keptUntil_ = -1e9;     // the end of the last kept picture on screen
};

} // namespace

ThumbnailScaler::~ThumbnailScaler()
{
    sws_freeContext(scaler_);
    sws_freeContext(greyScaler_);
}

PictureCorners ThumbnailScaler::corners(const AVFrame& frame, int depth)
{
    PictureCorners out;
    depth = std::min(depth, std::min(frame.width, frame.height));
    if (depth <= 0 || !frame.data[0])
        return out;
    const std::uint8_t* plane = frame.data[0];
    std::ptrdiff_t stride = frame.linesize[0];
    bool limited = limitedRange(frame);
    std::vector<std::uint8_t> grey;
    if (!hasEightBitLuma(frame)) {
        // Another layout: the whole picture to full-range grey first.
        greyScaler_ = sws_getCachedContext(greyScaler_, frame.width, frame.height, AVPixelFormat(frame.format),
                                           frame.width, frame.height, AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr,
                                           nullptr);
        if (!greyScaler_)
            return out;
        const int* matrix = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(greyScaler_, matrix, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, matrix, 1, 0,
                                 1 << 16, 1 << 16);
        grey.resize(std::size_t(frame.width) * std::size_t(frame.height));
        std::uint8_t* planes[4] = {grey.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {frame.width, 0, 0, 0};
        if (sws_scale(greyScaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height)
            return out;
        plane = grey.data();
        stride = frame.width;
        limited = false;
    }
    out.width = frame.width;
    out.height = frame.height;
    out.depth = depth;
    out.pixels.resize(4 * std::size_t(depth));
    for (int corner = 0; corner < 4; ++corner) {
        const int dx = (corner == 0 || corner == 2) ? 1 : -1;
        const int dy = (corner == 0 || corner == 1) ? 1 : -1;
        const int x0 = dx > 0 ? 0 : frame.width - 1;
        const int y0 = dy > 0 ? 0 : frame.height - 1;
        for (int p = 0; p < depth; ++p)
            out.pixels[std::size_t(corner) * std::size_t(depth) + std::size_t(p)] =
                fullRangeGrey(plane[std::ptrdiff_t(y0 + dy * p) * stride + (x0 + dx * p)], limited);
    }
    return out;
}

Thumbnail ThumbnailScaler::operator()(const AVFrame& frame)
{
    return hasLumaPlane(frame) ? fromLuma(frame) : scaled(frame);
}

Thumbnail ThumbnailScaler::scaled(const AVFrame& frame)
{
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, AVPixelFormat(frame.format),
                                   ThumbnailGrid::width, ThumbnailGrid::height, AV_PIX_FMT_GRAY8, SWS_AREA,
                                   nullptr, nullptr, nullptr);
    if (!scaler_)
        return {};
    // Grey from the picture's own luma, stretched to the full 0...255 range so that black
    // against white reads 1.
    const int* table = sws_getCoefficients(frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace);
    sws_setColorspaceDetails(scaler_, table, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, table, 1, 0, 1 << 16,
                             1 << 16);
    Thumbnail out(std::size_t(ThumbnailGrid::width) * ThumbnailGrid::height, 0);
    std::uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
    int strides[4] = {ThumbnailGrid::width, 0, 0, 0};
    if (sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return {};
    return out;
}

bool ThumbnailGrid::damagedAt(double time) const
{
    return std::any_of(damaged.begin(), damaged.end(),
                       [time](const std::pair<double, double>& d) { return d.first <= time && time < d.second; });
}

Seen ThumbnailGrid::find(double time, double tolerance, bool withCorners, KeptPicture& picture) const
{
    if (!(time >= 0) || pictureTimes.size() != thumbnails.size() || corners.size() != thumbnails.size()
        || betweenTimes.size() != between.size())
        return Seen::unknown;
    if (damagedAt(time))
        return Seen::damaged;
    // (As the movie reader does, a picture stamped up to 0.1 ms late counts as on time.)
    constexpr double slack = 1e-4;
    auto shown = [&](double from, bool exact) {
        return exact ? from <= time + slack && time + slack < from + frameLength
                     : from <= time + tolerance && from + frameLength > time - tolerance;
    };
    // A grid point's picture starts within 0.05 s of it: a kept picture on screen near `time`
    // is one of the three nearest entries, or one of the pictures between that start near it.
    const auto nearest = std::int64_t(std::llround(time / step));
    const auto firstBetween =
        std::lower_bound(betweenTimes.begin(), betweenTimes.end(), time - tolerance - frameLength - slack);
    const auto endBetween = std::upper_bound(firstBetween, betweenTimes.end(), time + tolerance + slack);
    for (const bool exact : {true, false}) {
        for (std::int64_t j = nearest - 1; j <= nearest + 1; ++j) {
            if (j < 0 || std::size_t(j) >= thumbnails.size() || thumbnails[std::size_t(j)].empty())
                continue;
            if (shown(pictureTimes[std::size_t(j)], exact)) {
                picture = {thumbnails[std::size_t(j)], corners[std::size_t(j)]};
                return Seen::picture;
            }
        }
        if (!withCorners)
            for (auto at = firstBetween; at != endBetween; ++at)
                if (const auto k = std::size_t(at - betweenTimes.begin()); !between[k].empty() && shown(*at, exact)) {
                    picture = {between[k], {}};
                    return Seen::picture;
                }
    }
    return Seen::unknown;
}

const Thumbnail& ThumbnailGrid::at(double time) const
{
    static const Thumbnail none;
    if (!(time >= 0))
        return none;
    const auto index = std::size_t(std::llround(time / step));
    return index < thumbnails.size() ? thumbnails[index] : none;
}

// The decode's side of a GridProgress: the grid it fills, under the progress's lock when there
// is one.
class GridDecode {
public:
    explicit GridDecode(GridProgress* progress) : progress_(progress) {}

    ThumbnailGrid& grid() { return progress_ ? progress_->grid_ : own_; }

    // Held while the grid changes.
    std::unique_lock<std::mutex> changing()
    {
        return progress_ ? std::unique_lock(progress_->lock_) : std::unique_lock<std::mutex>();
    }

    // Under the lock of `changing`.
    void settled(double until)
    {
        if (progress_)
            progress_->settled_ = until;
    }

    // Between packets: waits while the progress is held, or until `stop`.
    void waitWhileHeld(std::stop_token stop)
    {
        if (!progress_)
            return;
        std::unique_lock lock(progress_->lock_);
        progress_->released_.wait(lock, stop, [this] { return progress_->holds_ == 0; });
    }

    // The grid, taken out of the progress, whose readers are then told the decode has ended.
    ThumbnailGrid finish()
    {
        if (!progress_)
            return std::move(own_);
        std::lock_guard lock(progress_->lock_);
        progress_->ended_ = true;
        return std::move(progress_->grid_);
    }

private:
    GridProgress* progress_;
    ThumbnailGrid own_;
};

namespace {

// Turns the notes of a reading into the grid: each picture's time on the movie's clock, the
// grid's entries and the pictures between, and the stretches found damaged, shown to the
// progress's readers as they are settled.
class GridNotes : public PictureSink {
public:
    explicit GridNotes(GridDecode& out) : out_(out) {}

    void clock(const TrackClock& clock) override
    {
        clock_ = clock;
        ThumbnailGrid& grid = out_.grid();
        {
            const auto changing = out_.changing();
            grid.frameLength = clock.frameLength;
        }
        filler_.emplace(grid);
        damage_.emplace(grid, clock.frameLength);
        lastDuration_ = clock.frameLength;
    }

    bool note(PictureNote&& note) override
    {
        const auto changing = out_.changing();
        if (note.refused) {
            damage_->refused();
            return true;
        }
        double time = note.stamp != PictureNote::noStamp ? double(note.stamp) * clock_.timeBase
                                                         : lastTime_ + clock_.frameLength;
        // A picture stamped before the last one (a damaged stream) is shown in arrival order.
        time = std::max(time, lastTime_);
        lastTime_ = time;
        const double duration = note.duration > 0 ? double(note.duration) * clock_.timeBase : 0;
        if (duration > 0)
            lastDuration_ = duration;
        damage_->picture(time, duration > 0 ? duration : clock_.frameLength, note.flagged);
        filler_->add(std::move(note.picture), time);
        // The entries around a moment are final once the grid reaches a step and a half past
        // it.
        out_.settled(std::min(damage_->settledUntil(),
                              (double(out_.grid().thumbnails.size()) - 1.5) * ThumbnailGrid::step));
        return true;
    }

    void waitWhileHeld(std::stop_token stop) override { out_.waitWhileHeld(stop); }

    // After the last note.
    void finish()
    {
        if (!filler_)
            return;
        const auto changing = out_.changing();
        filler_->finish(lastDuration_);
        // Pictures that stop well before the track says it ends were lost on the way.
        damage_->finish(clock_.end);
    }

private:
    GridDecode& out_;
    TrackClock clock_;
    std::optional<GridFiller> filler_;
    std::optional<DamageLog> damage_;
    double lastTime_ = -1;
    double lastDuration_ = 0;
};

} // namespace

Result<ThumbnailGrid, std::string> decodeThumbnailGrid(const std::filesystem::path& movie, std::stop_token stop,
                                                       GridProgress* progress, const PictureReading& how)
{
    GridDecode out(progress);
    GridNotes notes(out);
    auto read = readScreenPictures(movie, std::move(stop), notes, how);
    if (read)
        notes.finish();
    const bool none = out.grid().decodedPictures == 0;
    ThumbnailGrid grid = out.finish();
    // The decoders' threads freed their pictures and the movie's index in arenas of their own.
    platform::returnFreedMemory();
    if (!read)
        return fail(read.error());
    if (none)
        return fail(undecodableScreen(movie, "no picture in it could be decoded"));
    return grid;
}

Seen GridProgress::showing(double time, double tolerance, bool corners, KeptPicture& picture) const
{
    std::lock_guard lock(lock_);
    if (ended_)
        return kept_ ? kept_->find(time, tolerance, corners, picture) : Seen::unknown;
    if (!(time >= 0) || time >= settled_)
        return Seen::unknown;
    return grid_.find(time, tolerance, corners, picture);
}

void GridProgress::keep(std::shared_ptr<const ThumbnailGrid> grid)
{
    std::lock_guard lock(lock_);
    kept_ = std::move(grid);
}

void GridProgress::hold()
{
    std::lock_guard lock(lock_);
    ++holds_;
}

void GridProgress::release()
{
    {
        std::lock_guard lock(lock_);
        holds_ = std::max(holds_ - 1, 0);
    }
    released_.notify_all();
}

} // namespace qc::agent
