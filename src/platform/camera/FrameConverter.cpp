/*
 * Converts raw camera buffers into BGRA frames that own their pixels. convert() either describes a
 * YUYV buffer in place or runs a JPEG picture through the FFmpeg decoder, and both paths end in
 * toBgra(), which scales nothing and only changes the pixel layout. Decoder, packet, decoded frame
 * and scaler live in Impl and are reused from one call to the next, so calls must not overlap.
 */
#include "platform/camera/FrameConverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace qc::camera {

namespace {

struct FrameDeleter {
    // av_frame_free() takes the pointer's address to null it, which here touches only the local
    // copy.
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

std::string avText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

struct FrameConverter::Impl {
    CameraFormat format;
    AVCodecContext* decoder = nullptr; // MJPEG only
    AVPacket* packet = nullptr;
    FramePtr decoded{av_frame_alloc()};
    SwsContext* scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;

    // The FFmpeg calls accept null, so this also cleans up a YUYV converter, which has no decoder
    // or packet, and one whose creation failed halfway.
    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }

    // Converts `source` (any layout FFmpeg knows) into a new BGRA frame.
    Result<CameraFrame, std::string> toBgra(const AVFrame& source, double time)
    {
        const auto src = static_cast<AVPixelFormat>(source.format);
        // The scaler is bound to one size and layout, so it is rebuilt when a JPEG picture differs
        // from the one before. After a failed rebuild it is null, which makes the next picture try
        // again.
        if (!scaler || scalerWidth != source.width || scalerHeight != source.height || scalerFormat != src) {
            sws_freeContext(scaler);
            scaler = sws_getContext(source.width, source.height, src, source.width, source.height, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler)
                return fail(std::string("the camera's picture could not be converted"));
            scalerWidth = source.width;
            scalerHeight = source.height;
            scalerFormat = src;
        }
        FramePtr out(av_frame_alloc());
        out->format = AV_PIX_FMT_BGRA;
        out->width = source.width;
        out->height = source.height;
        // With alignment 0 FFmpeg chooses the row padding, so a row may be longer than width × 4
        // bytes; readers must step by the frame's stride.
        if (int rc = av_frame_get_buffer(out.get(), 0); rc < 0)
            return fail("the camera's picture could not be converted (" + avText(rc) + ")");
        sws_scale(scaler, source.data, source.linesize, 0, source.height, out->data, out->linesize);
        CameraFrame frame;
        frame.data = out->data[0];
        frame.stride = out->linesize[0];
        frame.width = out->width;
        frame.height = out->height;
        frame.time = time;
        // Ownership of the AVFrame passes to the shared pointer, whose deleter frees it with the
        // last copy of the frame. The pixels can therefore outlive the converter.
        frame.owner = std::shared_ptr<const void>(out.release(), [](const void* f) {
            auto* frame = static_cast<AVFrame*>(const_cast<void*>(f));
            av_frame_free(&frame);
        });
        return frame;
    }
};

FrameConverter::FrameConverter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
FrameConverter::~FrameConverter() = default;

Result<std::unique_ptr<FrameConverter>, std::string> FrameConverter::create(const CameraFormat& format)
{
    if (format.width < 1 || format.height < 1)
        return fail(std::string("the camera offered an empty picture size"));
    auto impl = std::make_unique<Impl>();
    impl->format = format;
    if (format.code == PixelCode::mjpeg) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        if (!codec)
            return fail(std::string("this FFmpeg has no MJPEG decoder"));
        impl->decoder = avcodec_alloc_context3(codec);
        impl->decoder->width = format.width;
        impl->decoder->height = format.height;
        if (int rc = avcodec_open2(impl->decoder, codec, nullptr); rc < 0)
            return fail("the MJPEG decoder would not open (" + avText(rc) + ")");
        impl->packet = av_packet_alloc();
    }
    return std::unique_ptr<FrameConverter>(new FrameConverter(std::move(impl)));
}

Result<CameraFrame, std::string> FrameConverter::convert(const std::uint8_t* data, std::size_t bytes, double time)
{
    Impl& d = *impl_;
    if (d.format.code == PixelCode::yuyv) {
        // YUYV takes two bytes a pixel: 640 × 480 has rows of 1280 bytes and needs at least 614400
        // bytes. A shorter buffer is refused, because the scaler would read past its end.
        const std::size_t stride = static_cast<std::size_t>(d.format.width) * 2;
        if (!data || bytes < stride * static_cast<std::size_t>(d.format.height))
            return fail(std::string("the camera delivered a short picture"));
        // This frame only borrows the camera's buffer and is never unreferenced; the const_cast is
        // needed for the field's type, and the scaler only reads its source.
        AVFrame source{};
        source.format = AV_PIX_FMT_YUYV422;
        source.width = d.format.width;
        source.height = d.format.height;
        source.data[0] = const_cast<std::uint8_t*>(data);
        source.linesize[0] = static_cast<int>(stride);
        return d.toBgra(source, time);
    }
    if (!data || bytes == 0)
        return fail(std::string("the camera delivered an empty picture"));
    // The decoder reads a little past the end of what it is given, so the picture is copied
    // into a packet with the padding it needs.
    if (int rc = av_new_packet(d.packet, static_cast<int>(bytes)); rc < 0)
        return fail("the camera's picture could not be read (" + avText(rc) + ")");
    std::memcpy(d.packet->data, data, bytes);
    int rc = avcodec_send_packet(d.decoder, d.packet);
    // Released before the result is checked, so the reused packet is empty again on the error path
    // too.
    av_packet_unref(d.packet);
    if (rc < 0)
        return fail("the camera's JPEG picture is damaged (" + avText(rc) + ")");
    // One packet holds one whole picture, so a decoder that has no frame to give at this point
    // counts as damaged input as well.
    rc = avcodec_receive_frame(d.decoder, d.decoded.get());
    if (rc < 0)
        return fail("the camera's JPEG picture is damaged (" + avText(rc) + ")");
    auto frame = d.toBgra(*d.decoded, time);
    av_frame_unref(d.decoded.get());
    return frame;
}

} // namespace qc::camera
