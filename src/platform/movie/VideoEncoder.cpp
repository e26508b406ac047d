#include "platform/movie/VideoEncoder.h"

#include "platform/movie/FFmpegPointers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <vector>

namespace qc::movie {

namespace {

// The cheapest preset: measured against superfast on a busy machine, it let the recorder keep
// about a third more of a 1080p60 screen's frames for a fifth less processor time, and a
// frame dropped costs the user more than a somewhat larger file.
constexpr const char* kSoftwarePreset = "ultrafast";
// Two seconds of frames at 60 a second between key frames keeps seeking in the editor quick.
constexpr int kKeyFrameInterval = 120;
constexpr int kConversionThreads = 4;

struct BufferDeleter {
    void operator()(AVBufferRef* b) const { av_buffer_unref(&b); }
};

using BufferPtr = std::unique_ptr<AVBufferRef, BufferDeleter>;

std::vector<std::string> renderNodes()
{
    std::vector<std::string> nodes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            nodes.push_back(entry.path().string());
    }
    return nodes;
}

AVPixelFormat sourceFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::bgrx:
        return AV_PIX_FMT_BGR0;
    }
    return AV_PIX_FMT_BGR0;
}

} // namespace

std::string ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct VideoEncoder::Impl {
    CodecContextPtr codec;
    BufferPtr hwDevice;   // set for the graphics-card encoder
    FramePtr converted;   // the picture in the encoder's own layout (yuv420p, or nv12 for upload)
    FramePtr hwFrame;
    FramePtr source{av_frame_alloc()}; // wraps the captured pixels for the conversion
    SwsContext* scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    AVPacket* packet = nullptr;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
    }
};

namespace {

// What every picture encoder here shares: size, clock, bit rate, key frames, no frame
// reordering, so pictures leave the encoder in the order they came, as the writer stamps them,
// and the colours the conversion makes (BT.709, studio range) stated in the stream and the
// file, so that players, FFmpeg's tools and our own reader all show what was on the screen.
CodecContextPtr newContext(const AVCodec* codec, const VideoSettings& s, int timeBaseDen,
                           AVPixelFormat format, bool globalHeader)
{
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    ctx->width = s.width;
    ctx->height = s.height;
    ctx->time_base = AVRational{1, timeBaseDen};
    ctx->framerate = AVRational{s.frameRate, 1};
    ctx->pix_fmt = format;
    ctx->bit_rate = s.bitRate;
    ctx->max_b_frames = 0;
    ctx->gop_size = kKeyFrameInterval;
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->colorspace = AVCOL_SPC_BT709;
    ctx->color_primaries = AVCOL_PRI_BT709;
    ctx->color_trc = AVCOL_TRC_BT709;
    if (globalHeader)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return ctx;
}

Result<CodecContextPtr, MovieError> openHardwareHevc(const VideoSettings& s, int timeBaseDen,
                                                     bool globalHeader, BufferPtr& device)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("hevc_vaapi");
    if (!codec)
        return fail(MovieError{"this FFmpeg has no VAAPI HEVC encoder"});
    for (const std::string& node : renderNodes()) {
        AVBufferRef* dev = nullptr;
        if (av_hwdevice_ctx_create(&dev, AV_HWDEVICE_TYPE_VAAPI, node.c_str(), nullptr, 0) < 0)
            continue;
        BufferPtr devRef(dev);
        BufferPtr frames(av_hwframe_ctx_alloc(dev));
        if (!frames)
            continue;
        auto* fc = reinterpret_cast<AVHWFramesContext*>(frames->data);
        fc->format = AV_PIX_FMT_VAAPI;
        fc->sw_format = AV_PIX_FMT_NV12;
        fc->width = s.width;
        fc->height = s.height;
        fc->initial_pool_size = 16;
        if (av_hwframe_ctx_init(frames.get()) < 0)
            continue;
        CodecContextPtr ctx = newContext(codec, s, timeBaseDen, AV_PIX_FMT_VAAPI, globalHeader);
        ctx->hw_frames_ctx = av_buffer_ref(frames.get());
        if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
            continue;
        device = std::move(devRef);
        return ctx;
    }
    return fail(MovieError{"no graphics card here encodes HEVC"});
}

Result<CodecContextPtr, MovieError> openSoftwareH264(const VideoSettings& s, int timeBaseDen,
                                                     bool globalHeader, const char* preset)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return fail(MovieError{"this FFmpeg has no H.264 encoder (libx264)"});
    CodecContextPtr ctx = newContext(codec, s, timeBaseDen, AV_PIX_FMT_YUV420P, globalHeader);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", preset, 0);
    // Every picture leaves the encoder as it goes in: no look-ahead, and threads that share each
    // picture rather than each taking one. Otherwise the encoder holds a few dozen pictures,
    // which on a screen that changes now and then are many seconds of the take, lost to a crash
    // however often the movie's fragments are written.
    av_dict_set(&options, "tune", "zerolatency", 0);
    const int rc = avcodec_open2(ctx.get(), codec, &options);
    av_dict_free(&options);
    if (rc < 0)
        return fail(MovieError{"the H.264 encoder would not open (" + ffmpegError(rc) + ")"});
    return ctx;
}

} // namespace

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl, std::string description)
    : impl_(std::move(impl)), description_(std::move(description))
{
}

VideoEncoder::~VideoEncoder() = default;

const AVCodecContext* VideoEncoder::context() const { return impl_->codec.get(); }

Result<std::unique_ptr<VideoEncoder>, MovieError> VideoEncoder::open(const VideoSettings& settings,
                                                                     int timeBaseDen, bool globalHeader)
{
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2)
        return fail(MovieError{"the picture size must be even and at least 2 × 2 pixels"});
    auto impl = std::make_unique<Impl>();
    std::string description;
    auto hw = openHardwareHevc(settings, timeBaseDen, globalHeader, impl->hwDevice);
    if (hw) {
        impl->codec = std::move(*hw);
        description = "hevc_vaapi";
    } else {
        auto sw = openSoftwareH264(settings, timeBaseDen, globalHeader, kSoftwarePreset);
        if (!sw)
            return fail(sw.error());
        impl->codec = std::move(*sw);
        description = std::string("libx264 ") + kSoftwarePreset;
    }

    impl->converted.reset(av_frame_alloc());
    impl->converted->format = impl->hwDevice ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
    impl->converted->width = settings.width;
    impl->converted->height = settings.height;
    if (impl->hwDevice)
        impl->hwFrame.reset(av_frame_alloc());
    impl->packet = av_packet_alloc();
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl), description));
}

Result<void, MovieError> VideoEncoder::encode(const VideoFrame& frame, long long pts, const PacketSink& sink)
{
    Impl& d = *impl_;
    AVCodecContext* c = d.codec.get();
    const AVPixelFormat src = sourceFormat(frame.format);
    if (!d.scaler || d.scalerWidth != frame.width || d.scalerHeight != frame.height || d.scalerFormat != src) {
        sws_freeContext(d.scaler);
        // Same size: a plain colour conversion. Another size (a window that was resized during
        // the take): scaled to the movie's size.
        // The conversion runs in slices on a few threads: on one core it takes a third of a
        // frame's time at 1080p60, and the encoder waits for it.
        d.scaler = sws_alloc_context();
        av_opt_set_int(d.scaler, "srcw", frame.width, 0);
        av_opt_set_int(d.scaler, "srch", frame.height, 0);
        av_opt_set_int(d.scaler, "src_format", src, 0);
        av_opt_set_int(d.scaler, "dstw", c->width, 0);
        av_opt_set_int(d.scaler, "dsth", c->height, 0);
        av_opt_set_int(d.scaler, "dst_format", d.converted->format, 0);
        av_opt_set_int(d.scaler, "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(d.scaler, "threads", kConversionThreads, 0);
        if (sws_init_context(d.scaler, nullptr, nullptr) < 0) {
            sws_freeContext(d.scaler);
            d.scaler = nullptr;
            return fail(MovieError{"the picture could not be converted for the encoder"});
        }
        // Screen pixels are full-range RGB; the movie holds BT.709 studio range, as its tags say.
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        if (sws_setColorspaceDetails(d.scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16) < 0) {
            sws_freeContext(d.scaler);
            d.scaler = nullptr;
            return fail(MovieError{"the picture could not be converted to the movie's colours"});
        }
        d.scalerWidth = frame.width;
        d.scalerHeight = frame.height;
        d.scalerFormat = src;
    }
    // The encoder may still hold the last picture (libx264 copies its input, VAAPI uploads it),
    // so a fresh buffer is taken only when the old one is shared.
    if (av_frame_make_writable(d.converted.get()) < 0 || !d.converted->data[0]) {
        av_frame_unref(d.converted.get());
        d.converted->format = d.hwDevice ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
        d.converted->width = c->width;
        d.converted->height = c->height;
        if (int rc = av_frame_get_buffer(d.converted.get(), 0); rc < 0)
            return fail(MovieError{ffmpegError(rc)});
    }
    // The captured pixels are wrapped, not copied; the capture keeps them alive meanwhile.
    d.source->format = src;
    d.source->width = frame.width;
    d.source->height = frame.height;
    d.source->data[0] = const_cast<std::uint8_t*>(frame.data);
    d.source->linesize[0] = frame.stride;
    d.source->buf[0] = av_buffer_create(d.source->data[0], static_cast<size_t>(frame.stride) * frame.height,
                                        [](void*, std::uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    const int converted = d.source->buf[0] ? sws_scale_frame(d.scaler, d.converted.get(), d.source.get())
                                           : AVERROR(ENOMEM);
    av_frame_unref(d.source.get());
    if (converted < 0)
        return fail(MovieError{"the picture could not be converted (" + ffmpegError(converted) + ")"});

    AVFrame* toSend = d.converted.get();
    if (d.hwDevice) {
        av_frame_unref(d.hwFrame.get());
        if (int rc = av_hwframe_get_buffer(c->hw_frames_ctx, d.hwFrame.get(), 0); rc < 0)
            return fail(MovieError{ffmpegError(rc)});
        if (int rc = av_hwframe_transfer_data(d.hwFrame.get(), d.converted.get(), 0); rc < 0)
            return fail(MovieError{ffmpegError(rc)});
        toSend = d.hwFrame.get();
    }
    toSend->pts = pts;
    if (int rc = avcodec_send_frame(c, toSend); rc < 0)
        return fail(MovieError{"the video encoder refused a picture (" + ffmpegError(rc) + ")"});
    return drain(sink);
}

Result<void, MovieError> VideoEncoder::flush(const PacketSink& sink)
{
    if (int rc = avcodec_send_frame(impl_->codec.get(), nullptr); rc < 0 && rc != AVERROR_EOF)
        return fail(MovieError{ffmpegError(rc)});
    return drain(sink);
}

Result<void, MovieError> VideoEncoder::drain(const PacketSink& sink)
{
    for (;;) {
        const int rc = avcodec_receive_packet(impl_->codec.get(), impl_->packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return {};
        if (rc < 0)
            return fail(MovieError{"the video encoder failed (" + ffmpegError(rc) + ")"});
        const bool ok = sink(impl_->packet);
        av_packet_unref(impl_->packet);
        if (!ok)
            return fail(MovieError{"the movie file could not take more video"});
    }
}

} // namespace qc::movie
