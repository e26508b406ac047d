#include "agent/tools/EditedFrames.h"

#include "agent/frames/RawFrame.h"
#include "media/playback/PlaybackBuilder.h"
#include "media/compositor/VideoComposition.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace qc::agent {
namespace {

// The screen picture as the renderer takes it: premultiplied BGRA at the canvas origin (an
// opaque RGB32 picture already is).
render::Image screenImage(const QImage& picture)
{
    auto owner = std::make_shared<const QImage>(picture);
    return render::Image::wrap({0, 0, owner->width(), owner->height()}, owner->constBits(), int(owner->bytesPerLine()),
                               owner);
}

// The drawn frame on the whole canvas; what it leaves uncovered is black, as in an export.
QImage toQImage(const render::Image& frame, PixelSize size)
{
    const int width = int(size.width);
    const int height = int(size.height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const render::PixelBox box = frame.box();
    const int left = std::max(box.x, 0);
    const int right = std::min(box.right(), width);
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, height) && left < right; ++y)
        std::memcpy(image.scanLine(y) + left * 4, frame.pixel(left, y), std::size_t(right - left) * 4);
    return image;
}

} // namespace

Result<std::vector<std::optional<QImage>>, McpError> renderEditedFrames(const media::EditSnapshot& snapshot,
                                                                        const std::vector<double>& outputTimes,
                                                                        double maxWidth, std::stop_token stop)
{
    const McpError cancelled{"The request was cancelled."};
    std::atomic<bool> cancelFlag{false};
    std::stop_callback onStop(stop, [&cancelFlag] { cancelFlag = true; });

    const media::PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback(&cancelFlag);
    if (!playback)
        return fail(cancelFlag ? cancelled : McpError{playback.error().message});
    auto renderer = builder.makeRenderer(*playback, false);
    if (!renderer)
        return fail(McpError{renderer.error().message});
    auto video = render::makeComposition(*renderer, playback->composition);
    if (!video)
        return fail(McpError{video.error()});
    auto screen = RawFrames::open(snapshot.project.screenURL());
    if (!screen)
        return fail(screen.error());
    // The webcam and the other side of a picture transition, each from its own reader; a
    // track that cannot be read leaves its layer out.
    const auto openTrack = [](const std::optional<media::VideoTrack>& track) -> std::optional<RawFrames> {
        if (!track || track->segments.empty())
            return std::nullopt;
        auto opened = RawFrames::open(track->file);
        return opened ? std::optional<RawFrames>(std::move(*opened)) : std::nullopt;
    };
    std::optional<RawFrames> camera = openTrack(video->instruction.cameraTrackID ? playback->composition.camera : std::nullopt);
    std::optional<RawFrames> otherShot = openTrack(video->instruction.slideTrackID ? playback->composition.secondShot : std::nullopt);
    const auto pictureOf = [](std::optional<RawFrames>& frames, const std::optional<media::VideoTrack>& track,
                              double time) -> std::optional<render::Image> {
        if (!frames)
            return std::nullopt;
        const auto at = media::Composition::sourceTime(track->segments, time);
        if (!at)
            return std::nullopt;
        auto picture = frames->shownAt(*at);
        return picture ? std::optional<render::Image>(screenImage(*picture)) : std::nullopt;
    };

    std::vector<std::optional<QImage>> frames;
    for (double time : outputTimes) {
        if (stop.stop_requested())
            return fail(cancelled);
        const auto sourceTime = media::Composition::sourceTime(playback->composition.screen.segments, time);
        if (!sourceTime) {
            frames.emplace_back();
            continue;
        }
        auto picture = screen->shownAt(*sourceTime);
        if (!picture)
            return fail(picture.error());
        const render::Image image = screenImage(*picture);
        const auto cameraImage = pictureOf(camera, playback->composition.camera, time);
        const auto otherImage = pictureOf(otherShot, playback->composition.secondShot, time);
        auto drawn = render::renderFrame(*video, {time, &image, cameraImage ? &*cameraImage : nullptr,
                                                  otherImage ? &*otherImage : nullptr});
        if (!drawn)
            return fail(McpError{drawn.error()});
        QImage frame = toQImage(*drawn, video->renderSize);
        if (frame.width() > maxWidth)
            frame = frame.scaledToWidth(int(maxWidth), Qt::SmoothTransformation);
        frames.emplace_back(std::move(frame));
    }
    return frames;
}

} // namespace qc::agent
