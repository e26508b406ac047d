#include "agent/tools/edit/ScreenStills.h"

#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace qc::agent::editing {

ScreenStills::ScreenStills(RecordingProject project) : project_(std::move(project)) {}

ScreenStills::~ScreenStills()
{
    sws_freeContext(scaler_);
}

ScreenStills::ScreenStills(ScreenStills&& other) noexcept
    : project_(std::move(other.project_)),
      reader_(std::move(other.reader_)),
      openFailed_(other.openFailed_),
      scaler_(std::exchange(other.scaler_, nullptr))
{
}

std::optional<ScreenStills::Grey> ScreenStills::full(double time)
{
    if (!reader_ && !openFailed_) {
        auto opened = movie::MovieReader::open(project_.screenURL());
        if (opened)
            reader_ = std::move(*opened);
        else
            openFailed_ = true;
    }
    if (!reader_)
        return std::nullopt;
    auto shown = reader_->pictureAt(std::max(time, 0.0));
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

std::optional<std::vector<std::uint8_t>> ScreenStills::thumbnail(double time)
{
    const auto grey = full(time);
    if (!grey)
        return std::nullopt;
    // Each thumbnail pixel is the mean of the block of pictures pixels it covers (at least one).
    std::vector<std::uint8_t> out(std::size_t(thumbnailWidth) * thumbnailHeight);
    for (int ty = 0; ty < thumbnailHeight; ++ty) {
        const int y0 = ty * grey->height / thumbnailHeight;
        const int y1 = std::max(y0 + 1, (ty + 1) * grey->height / thumbnailHeight);
        for (int tx = 0; tx < thumbnailWidth; ++tx) {
            const int x0 = tx * grey->width / thumbnailWidth;
            const int x1 = std::max(x0 + 1, (tx + 1) * grey->width / thumbnailWidth);
            std::uint64_t sum = 0;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* row = grey->pixels.data() + std::size_t(y) * std::size_t(grey->width);
                for (int x = x0; x < x1; ++x)
                    sum += row[x];
            }
            const auto count = std::uint64_t(y1 - y0) * std::uint64_t(x1 - x0);
            out[std::size_t(ty) * thumbnailWidth + std::size_t(tx)] = std::uint8_t((sum + count / 2) / count);
        }
    }
    return out;
}

} // namespace qc::agent::editing
