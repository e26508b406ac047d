/*
 * Opens a package's screen movie, reads its length and scales one frame down to a small picture.
 * What can't be read leaves its field empty, so the caller gets a preview in every case.
 */
#include "settingsui/RecordingPreview.h"

#include "model/package/RecordingProject.h"
#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <cmath>

namespace qc::settingsui {

namespace {

QImage toImage(const AVFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    // A 1920 × 1080 frame gets min(0.133, 0.148, 1) and becomes 256 × 144. The 1.0 keeps small
    // frames from being enlarged.
    const double scale = std::min({256.0 / frame.width, 160.0 / frame.height, 1.0});
    // At least one pixel: a 4000 × 4 frame would otherwise round to a height of 0.
    const int width = std::max(1, int(std::lround(frame.width * scale)));
    const int height = std::max(1, int(std::lround(frame.height * scale)));
    movie::ScalerPtr scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), width, height,
                                           AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    // sws_scale returns the number of rows written; fewer than asked for means an incomplete
    // picture.
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != height)
        return {};
    return image;
}

} // namespace

double thumbnailTime(std::optional<double> duration) { return duration ? std::min(*duration * 0.5, 1.0) : 0.0; }

RecordingPreview loadPreview(const std::filesystem::path& folder)
{
    RecordingPreview preview;
    auto reader = movie::MovieReader::open(folder / std::string(RecordingProject::screenFileName), 1);
    if (!reader)
        return preview;
    const double length = (*reader)->info().duration;
    // A length that is refused here stays none, which moves the thumbnail to time 0.
    if (std::isfinite(length) && length > 0)
        preview.duration = length;
    if (auto picture = (*reader)->pictureAt(thumbnailTime(preview.duration)); picture && picture->frame)
        preview.thumbnail = toImage(*picture->frame);
    return preview;
}

} // namespace qc::settingsui
