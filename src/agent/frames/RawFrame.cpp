/*
 * Fetches decoded pictures from a MovieReader and converts them to RGB images. open wraps a
 * reader, at and shownAt each choose a picture by time, and both end in toImage, which scales and
 * converts the colours in one swscale pass. Failures of the reader or of swscale come back as an
 * McpError.
 */
#include "agent/frames/RawFrame.h"

#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace qc::agent {
namespace {

// How far after the asked time a picture may start.
constexpr double laterTolerance = 0.1;
// Picture times closer than this count as the same time (container time bases round).
constexpr double sameTime = 1e-4;

// Frees the C context on whichever way toImage returns.
struct ScalerDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// Any colour space not listed, an unspecified one included, is read as BT.709.
int colourMatrix(const AVFrame& frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
        return SWS_CS_ITU601;
    default:
        return SWS_CS_ITU709;
    }
}

Result<QImage, McpError> toImage(const AVFrame& frame, double maxWidth)
{
    const int width = frame.width;
    const int height = frame.height;
    if (width <= 0 || height <= 0)
        return fail(McpError{"The recording's picture has no size."});
    // The factor is never above 1, so small pictures keep their size. For 2880 x 1800 and a
    // maxWidth of 1440 the candidates are 1, 0.5 and 3.2, giving 1440 x 900.
    const double scale = std::min({1.0, maxWidth / width, 4 * maxWidth / height});
    const int outWidth = std::max(1, int(std::lround(width * scale)));
    const int outHeight = std::max(1, int(std::lround(height * scale)));

    std::unique_ptr<SwsContext, ScalerDeleter> scaler(
        sws_getContext(width, height, AVPixelFormat(frame.format), outWidth, outHeight, AV_PIX_FMT_RGB32,
                       SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return fail(McpError{"Couldn't convert the recording's picture."});
    const int* matrix = sws_getCoefficients(colourMatrix(frame));
    // JPEG range means that the samples use all of 0 to 255. Other values, unspecified included,
    // count as limited range.
    const int sourceFull = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // The output is full range. The last three arguments leave brightness, contrast and saturation
    // unchanged; 1 << 16 is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler.get(), matrix, sourceFull, sws_getCoefficients(SWS_CS_ITU709), 1, 0, 1 << 16,
                             1 << 16);

    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    if (image.isNull())
        return fail(McpError{"Couldn't convert the recording's picture."});
    // swscale writes straight into the image's own rows, so it needs Qt's stride. RGB32 is a
    // single packed plane, which leaves the other three unused.
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, height, planes, strides) != outHeight)
        return fail(McpError{"Couldn't convert the recording's picture."});
    return image;
}

} // namespace

RawFrames::RawFrames(std::unique_ptr<movie::MovieReader> reader) : reader_(std::move(reader)) {}
// Defaulted here because the header only declares MovieReader, and unique_ptr needs the complete
// type to delete it.
RawFrames::RawFrames(RawFrames&&) noexcept = default;
RawFrames& RawFrames::operator=(RawFrames&&) noexcept = default;
RawFrames::~RawFrames() = default;

Result<RawFrames, McpError> RawFrames::open(const std::filesystem::path& movie)
{
    auto reader = movie::MovieReader::open(movie);
    if (!reader)
        return fail(McpError{reader.error().message});
    return RawFrames(std::move(*reader));
}

Result<QImage, McpError> RawFrames::at(double time, double maxWidth)
{
    time = std::max(time, 0.0);
    auto shown = reader_->pictureAt(time);
    if (!shown)
        return fail(McpError{shown.error().message});
    movie::Picture picture = *shown;
    if (picture.time < time - sameTime) {
        // The picture on screen began earlier: take the next one, when it starts in time.
        const double frameRate = reader_->info().frameRate;
        const double step = frameRate > 0 ? 1 / frameRate : laterTolerance;
        // The probe lies after `time` but within the tolerance. Asked for 2.01 at 30 frames a
        // second with the picture of 2.0 on screen, it looks at about 2.033, inside 2.0102 to
        // 2.11.
        auto next = reader_->pictureAt(std::clamp(picture.time + step, time + 2 * sameTime, time + laterTolerance));
        if (!next)
            return fail(McpError{next.error().message});
        // The reader may give the same picture again or one that starts too late; then the picture
        // on screen is kept.
        if (next->time > picture.time + sameTime && next->time <= time + laterTolerance + sameTime)
            picture = *next;
    }
    return toImage(*picture.frame, maxWidth);
}

Result<QImage, McpError> RawFrames::shownAt(double time)
{
    auto shown = reader_->pictureAt(std::max(time, 0.0));
    if (!shown)
        return fail(McpError{shown.error().message});
    return toImage(*shown->frame, shown->frame->width);
}

} // namespace qc::agent
