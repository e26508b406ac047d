#include "agent/insight/ScreenThumbnails.h"

#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/LumaRange.h"

extern "C" {
#include <libavutil/error.h>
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

std::string reason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string cannot(const std::filesystem::path& movie, const std::string& why)
{
    return "The screen video " + movie.string() + " couldn't be decoded (" + why +
           "), so how much the screen changes can't be measured.";
}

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

    void add(FramePtr frame, double time)
    {
        ++grid_.decodedPictures;
        while (gridTime(grid_.thumbnails.size()) <= time + 1e-9) {
            const double g = gridTime(grid_.thumbnails.size());
            const bool takeNew = !previous_ || (time - g <= ThumbnailGrid::tolerance && time - g < g - previousTime_);
            if (takeNew) {
                if (!current_)
                    current_ = shrink(*frame);
                push(*current_, time);
            } else {
                push(previousPicture(), previousTime_);
                previousPicked_ = true;
                keptUntil_ = std::max(keptUntil_, previousTime_ + grid_.frameLength);
            }
        }
        // The picture before this one is no grid entry's from now on: it is kept between
        // them when, left out, the moments up to this one would lie too far from any kept
        // picture.
        if (previous_ && !previousPicked_ && grid_.frameLength > 0
            && time - keptUntil_ > 2 * ThumbnailGrid::betweenTolerance + 1e-9) {
            grid_.between.push_back(previousPicture().thumbnail);
            grid_.betweenTimes.push_back(previousTime_);
            keptUntil_ = previousTime_ + grid_.frameLength;
        }
        previous_ = std::move(frame);
        previousTime_ = time;
        previousPicture_ = std::move(current_);
        previousPicked_ = previousPicture_.has_value();
        if (previousPicked_)
            keptUntil_ = time + grid_.frameLength;
        current_.reset();
    }

    // The last picture stays on screen for its own duration, and a grid point within the
    // tolerance after that still sees it.
    void finish(double lastDuration)
    {
        if (!previous_)
            return;
        const double end = previousTime_ + std::max(0.0, lastDuration);
        while (gridTime(grid_.thumbnails.size()) <= end + ThumbnailGrid::tolerance + 1e-9)
            push(previousPicture(), previousTime_);
    }

private:
    static double gridTime(std::size_t index) { return double(index) * ThumbnailGrid::step; }

    KeptPicture shrink(const AVFrame& frame)
    {
        return {scale_(frame), scale_.corners(frame, PictureCorners::keptDepth)};
    }

    void push(const KeptPicture& picture, double time)
    {
        grid_.thumbnails.push_back(picture.thumbnail);
        grid_.corners.push_back(picture.corners);
        grid_.pictureTimes.push_back(time);
    }

    const KeptPicture& previousPicture()
    {
        if (!previousPicture_)
            previousPicture_ = shrink(*previous_);
        return *previousPicture_;
    }

    ThumbnailGrid& grid_;
    ThumbnailScaler scale_;
    FramePtr previous_;
    double previousTime_ = 0;
    bool previousPicked_ = false; // by a grid entry
    double keptUntil_ = -1e9;     // the end of the last kept picture on screen
    std::optional<KeptPicture> previousPicture_;
    std::optional<KeptPicture> current_;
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

Result<void, std::string> decodeInto(const std::filesystem::path& movie, std::stop_token stop, GridDecode& out)
{
    AVFormatContext* rawInput = nullptr;
    if (const int opened = avformat_open_input(&rawInput, movie.c_str(), nullptr, nullptr); opened < 0)
        return fail(cannot(movie, reason(opened)));
    InputPtr input(rawInput);
    if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0)
        return fail(cannot(movie, reason(found)));
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec)
        return fail(cannot(movie, "it has no video track"));
    AVStream* stream = input->streams[streamIndex];
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (int(i) != streamIndex)
            input->streams[i]->discard = AVDISCARD_ALL;

    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return fail(cannot(movie, "its video track can't be read"));
    decoder->thread_count = 0;
    decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    decoder->pkt_timebase = stream->time_base;
    if (const int opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return fail(cannot(movie, reason(opened)));

    const double timeBase = av_q2d(stream->time_base);
    const double rate = av_q2d(stream->avg_frame_rate);
    const double frameLength = rate > 0 ? 1 / rate : 0;
    ThumbnailGrid& grid = out.grid();
    {
        const auto changing = out.changing();
        grid.frameLength = frameLength;
    }
    GridFiller filler(grid);
    double lastTime = -1;
    double lastDuration = frameLength;

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return fail(cannot(movie, "out of memory"));

    DamageLog damage(grid, frameLength);
    auto drain = [&]() -> bool {
        while (true) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                break;
            if (received < 0) {
                // A picture the decoder gave up on: lost, and the decoder goes on with the next.
                const auto changing = out.changing();
                damage.refused();
                break;
            }
            const std::int64_t stamp =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            double time = stamp != AV_NOPTS_VALUE ? double(stamp) * timeBase : lastTime + frameLength;
            // A picture stamped before the last one (a damaged stream) is shown in arrival order.
            time = std::max(time, lastTime);
            lastTime = time;
            if (frame->pkt_duration > 0)
                lastDuration = double(frame->pkt_duration) * timeBase;
            FramePtr kept(av_frame_alloc());
            if (!kept)
                return false;
            av_frame_move_ref(kept.get(), frame.get());
            const auto changing = out.changing();
            damage.picture(time, kept->pkt_duration > 0 ? double(kept->pkt_duration) * timeBase : frameLength,
                           kept->decode_error_flags != 0 || (kept->flags & AV_FRAME_FLAG_CORRUPT));
            filler.add(std::move(kept), time);
            // The entries around a moment are final once the grid reaches a step and a half
            // past it.
            out.settled(std::min(damage.settledUntil(),
                                 (double(grid.thumbnails.size()) - 1.5) * ThumbnailGrid::step));
        }
        return true;
    };

    while (av_read_frame(input.get(), packet.get()) >= 0) {
        out.waitWhileHeld(stop);
        if (stop.stop_requested())
            return fail(std::string("The request was cancelled."));
        if (packet->stream_index == streamIndex) {
            // A damaged packet is skipped; a full decoder is emptied and given the packet again.
            int sent = 0;
            while ((sent = avcodec_send_packet(decoder.get(), packet.get())) == AVERROR(EAGAIN))
                if (!drain())
                    return fail(cannot(movie, "out of memory"));
            if (sent < 0) {
                const auto changing = out.changing();
                damage.refused();
            }
        }
        av_packet_unref(packet.get());
        if (!drain())
            return fail(cannot(movie, "out of memory"));
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (!drain())
        return fail(cannot(movie, "out of memory"));
    const auto changing = out.changing();
    filler.finish(lastDuration);
    // Pictures that stop well before the track says it ends were lost on the way.
    damage.finish(stream->duration > 0 ? double(stream->duration) * timeBase : 0);

    if (grid.decodedPictures == 0)
        return fail(cannot(movie, "no picture in it could be decoded"));
    return {};
}

} // namespace

Result<ThumbnailGrid, std::string> decodeThumbnailGrid(const std::filesystem::path& movie, std::stop_token stop,
                                                       GridProgress* progress)
{
    GridDecode out(progress);
    auto decoded = decodeInto(movie, stop, out);
    ThumbnailGrid grid = out.finish();
    if (!decoded)
        return fail(decoded.error());
    return grid;
}

Seen GridProgress::showing(double time, double tolerance, bool corners, KeptPicture& picture) const
{
    std::lock_guard lock(lock_);
    if (ended_ || !(time >= 0) || time >= settled_)
        return Seen::unknown;
    return grid_.find(time, tolerance, corners, picture);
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
