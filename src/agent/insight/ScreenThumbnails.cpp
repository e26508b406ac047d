#include "agent/insight/ScreenThumbnails.h"

#include "platform/movie/FFmpegPointers.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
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
    const bool limited = frame.color_range != AVCOL_RANGE_JPEG &&
                         AVPixelFormat(frame.format) != AV_PIX_FMT_YUVJ420P &&
                         AVPixelFormat(frame.format) != AV_PIX_FMT_YUVJ422P &&
                         AVPixelFormat(frame.format) != AV_PIX_FMT_YUVJ444P;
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
    for (std::size_t k = 0; k < out.size(); ++k) {
        const double mean = counts[k] > 0 ? double(sums[k]) / double(counts[k]) : 0;
        // Video luma runs from 16 (black) to 235 (white) unless the picture says it is full range.
        const double grey = limited ? (mean - 16.0) * 255.0 / 219.0 : mean;
        out[k] = std::uint8_t(std::clamp(std::lround(grey), 0L, 255L));
    }
    return out;
}

bool hasLumaPlane(const AVFrame& frame)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    return format && !(format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE)) &&
           format->nb_components >= 1 && format->comp[0].plane == 0 && format->comp[0].depth == 8 &&
           format->comp[0].step == 1 && format->comp[0].offset == 0 && frame.width >= ThumbnailGrid::width &&
           frame.height >= ThumbnailGrid::height;
}

// Notes the stretches whose pictures are lost while the pictures arrive in time order. The
// decoder's threads tell of a refused packet some pictures late, so a refusal only says that a
// gap in the pictures that follow is pictures lost, not which.
class DamageLog {
public:
    DamageLog(ThumbnailGrid& grid, double frameLength) : grid_(grid), frameLength_(frameLength) {}

    void refused() { pending_ = true; }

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
                    current_ = scale_(*frame);
                grid_.thumbnails.push_back(*current_);
                grid_.pictureTimes.push_back(time);
            } else {
                grid_.thumbnails.push_back(previousThumbnail());
                grid_.pictureTimes.push_back(previousTime_);
            }
        }
        previous_ = std::move(frame);
        previousTime_ = time;
        previousThumbnail_ = std::move(current_);
        current_.reset();
    }

    // The last picture stays on screen for its own duration, and a grid point within the
    // tolerance after that still sees it.
    void finish(double lastDuration)
    {
        if (!previous_)
            return;
        const double end = previousTime_ + std::max(0.0, lastDuration);
        while (gridTime(grid_.thumbnails.size()) <= end + ThumbnailGrid::tolerance + 1e-9) {
            grid_.thumbnails.push_back(previousThumbnail());
            grid_.pictureTimes.push_back(previousTime_);
        }
    }

private:
    static double gridTime(std::size_t index) { return double(index) * ThumbnailGrid::step; }

    const Thumbnail& previousThumbnail()
    {
        if (!previousThumbnail_)
            previousThumbnail_ = scale_(*previous_);
        return *previousThumbnail_;
    }

    ThumbnailGrid& grid_;
    ThumbnailScaler scale_;
    FramePtr previous_;
    double previousTime_ = 0;
    std::optional<Thumbnail> previousThumbnail_;
    std::optional<Thumbnail> current_;
};

} // namespace

ThumbnailScaler::~ThumbnailScaler()
{
    sws_freeContext(scaler_);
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

const Thumbnail* ThumbnailGrid::showing(double time, double tolerance) const
{
    if (!(time >= 0) || pictureTimes.size() != thumbnails.size() || damagedAt(time))
        return nullptr;
    const auto nearest = std::int64_t(std::llround(time / step));
    // A grid point's picture starts within 0.05 s of it: a kept picture on screen near `time`
    // is one of the three nearest entries. The one on screen at `time` itself comes first, so
    // that a kept picture is the very one a decoder would give whenever the grid holds it.
    // (As the movie reader does, a picture stamped up to 0.1 ms late counts as on time.)
    constexpr double slack = 1e-4;
    for (const bool exact : {true, false})
        for (std::int64_t j = nearest - 1; j <= nearest + 1; ++j) {
            if (j < 0 || std::size_t(j) >= thumbnails.size() || thumbnails[std::size_t(j)].empty())
                continue;
            const double from = pictureTimes[std::size_t(j)];
            const bool shown = exact ? from <= time + slack && time + slack < from + frameLength
                                     : from <= time + tolerance && from + frameLength > time - tolerance;
            if (shown)
                return &thumbnails[std::size_t(j)];
        }
    return nullptr;
}

const Thumbnail& ThumbnailGrid::at(double time) const
{
    static const Thumbnail none;
    if (!(time >= 0))
        return none;
    const auto index = std::size_t(std::llround(time / step));
    return index < thumbnails.size() ? thumbnails[index] : none;
}

Result<ThumbnailGrid, std::string> decodeThumbnailGrid(const std::filesystem::path& movie, std::stop_token stop)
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
    ThumbnailGrid grid;
    grid.frameLength = frameLength;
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
            damage.picture(time, frame->pkt_duration > 0 ? double(frame->pkt_duration) * timeBase : frameLength,
                           frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT));
            FramePtr kept(av_frame_alloc());
            if (!kept)
                return false;
            av_frame_move_ref(kept.get(), frame.get());
            filler.add(std::move(kept), time);
        }
        return true;
    };

    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (stop.stop_requested())
            return fail(std::string("The request was cancelled."));
        if (packet->stream_index == streamIndex) {
            // A damaged packet is skipped; a full decoder is emptied and given the packet again.
            int sent = 0;
            while ((sent = avcodec_send_packet(decoder.get(), packet.get())) == AVERROR(EAGAIN))
                if (!drain())
                    return fail(cannot(movie, "out of memory"));
            if (sent < 0)
                damage.refused();
        }
        av_packet_unref(packet.get());
        if (!drain())
            return fail(cannot(movie, "out of memory"));
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (!drain())
        return fail(cannot(movie, "out of memory"));
    filler.finish(lastDuration);
    // Pictures that stop well before the track says it ends were lost on the way.
    damage.finish(stream->duration > 0 ? double(stream->duration) * timeBase : 0);

    if (grid.decodedPictures == 0)
        return fail(cannot(movie, "no picture in it could be decoded"));
    return grid;
}

} // namespace qc::agent
