/*
 * Builds one playback and one renderer from an edit snapshot, then takes the output times in the
 * order given and reads, draws, converts and shrinks a picture for each. The result has one entry
 * per time asked for, so callers can match frames to times by index. The first failure or a stop
 * request ends the work and drops the frames already made.
 */
#include "agent/tools/EditedFrames.h"

#include "media/frames/FrameDrawing.h"
#include "media/frames/OutputPictures.h"
#include "media/playback/PlaybackBuilder.h"

#include <atomic>
#include <memory>

namespace qc::agent {
namespace {

// The QImage constructor only wraps the pixels it is given, so the deep copy is what lets the
// result outlive the drawn frame.
QImage toQImage(const render::Image& frame)
{
    const render::PixelBox box = frame.box();
    return QImage(frame.pixel(box.x, box.y), box.width, box.height, frame.stride(), QImage::Format_ARGB32_Premultiplied).copy();
}

} // namespace

Result<std::vector<std::optional<QImage>>, McpError> renderEditedFrames(const media::EditSnapshot& snapshot,
                                                                        const std::vector<double>& outputTimes,
                                                                        double maxWidth, std::stop_token stop)
{
    const McpError cancelled{"The request was cancelled."};
    std::atomic<bool> cancelFlag{false};
    // Declared after the flag it writes, so it is destroyed first and can't set a flag that is
    // gone.
    std::stop_callback onStop(stop, [&cancelFlag] { cancelFlag = true; });

    const media::PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback(&cancelFlag);
    if (!playback)
        return fail(cancelFlag ? cancelled : McpError{playback.error().message});
    auto renderer = builder.makeRenderer(*playback, false);
    if (!renderer)
        return fail(McpError{renderer.error().message});
    // The screen, the webcam and the other side of a picture transition, read and drawn as the
    // export and the preview read and draw them.
    auto pictures = media::OutputPictures::open(playback->composition, "agent frames");
    if (!pictures)
        return fail(McpError{pictures.error()});
    media::FrameDrawing drawing;

    std::vector<std::optional<QImage>> frames;
    for (double time : outputTimes) {
        if (stop.stop_requested())
            return fail(cancelled);
        // A time with no source keeps its place as an empty entry, so later frames don't shift.
        if (!media::Composition::sourceTime(playback->composition.screen.segments, time)) {
            frames.emplace_back();
            continue;
        }
        auto picture = pictures->at(time);
        if (!picture)
            return fail(McpError{picture.error()});
        const render::Image drawn = drawing.draw(**renderer, *picture, time);
        if (drawn.empty())
            return fail(McpError{"There was not enough memory to draw the frame."});
        QImage frame = toQImage(drawn);
        // Only shrinks: with a limit of 960, a 1920x1080 frame becomes 960x540 and an 800 wide one
        // is left alone.
        if (frame.width() > maxWidth)
            frame = frame.scaledToWidth(int(maxWidth), Qt::SmoothTransformation);
        frames.emplace_back(std::move(frame));
    }
    return frames;
}

} // namespace qc::agent
