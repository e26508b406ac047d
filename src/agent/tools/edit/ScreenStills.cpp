#include "agent/tools/edit/ScreenStills.h"

#include <cstring>

namespace qc::agent::editing {
namespace {

ScreenStills::Grey greyOf(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    ScreenStills::Grey out{grey.width(), grey.height(), {}};
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * std::size_t(out.width), grey.constScanLine(y),
                    std::size_t(out.width));
    return out;
}

} // namespace

std::optional<QImage> ScreenStills::picture(double time)
{
    if (!frames_ && !openFailed_) {
        auto opened = RawFrames::open(project_.screenURL());
        if (opened)
            frames_.emplace(std::move(*opened));
        else
            openFailed_ = true;
    }
    if (!frames_)
        return std::nullopt;
    auto picture = frames_->shownAt(time);
    if (!picture || picture->isNull())
        return std::nullopt;
    return std::move(*picture);
}

std::optional<ScreenStills::Grey> ScreenStills::full(double time)
{
    auto shown = picture(time);
    if (!shown)
        return std::nullopt;
    return greyOf(*shown);
}

std::optional<std::vector<std::uint8_t>> ScreenStills::thumbnail(double time)
{
    auto shown = picture(time);
    if (!shown)
        return std::nullopt;
    // Smooth scaling stands in for the medium-quality downscale the thumbnails are defined by.
    const QImage small = shown->scaled(64, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return greyOf(small).pixels;
}

} // namespace qc::agent::editing
