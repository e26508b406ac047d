/*
 * Answers what the edited recording shows at a list of output times: camera and pointer positions,
 * or finished pictures. The shared steps build a playback without sound, with its time map and
 * picture tracks, and then a renderer where one is needed. Pointer samples do without the renderer
 * and take the movie's details from the caller instead of opening the file. Results come in the
 * order of the times asked, and any failure returns a message in place of the list.
 */
#include "editor/preview/AgentFrames.h"

#include "media/frames/FrameDrawing.h"
#include "media/frames/OutputPictures.h"
#include "model/pointer/CursorHide.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {

namespace {

struct PictureBuild {
    media::Playback playback;
    std::shared_ptr<const render::CursorRenderer> renderer;
};

// What the picture needs of a playback: the screen movie, the time map and the screen track
// cut from it, with no sound tracks.
Result<media::Playback, std::string> picturePlayback(const media::PlaybackBuilder& builder, const movie::MovieInfo& screen)
{
    const auto file = builder.snapshot().project.screenURL();
    media::Playback playback;
    playback.screen = screen;
    if (!(playback.screen.duration > 0))
        return fail(media::PlaybackBuilder::noFrames().message);
    // The map has to come first: the output length, the screen segments and the voice slices are
    // all derived from it.
    playback.map = builder.timeMap(builder.sourceDuration(playback.screen.duration));
    media::Composition& c = playback.composition;
    c.duration = media::Composition::quantized(playback.map.outputDuration());
    c.screen.id = media::Composition::kScreenTrackId;
    c.screen.file = file;
    c.screen.segments = builder.screenSegments(playback.map, playback.screen.duration);
    // A positive movie length is not enough. Without a segment to show, the build ends with the
    // same message.
    if (c.screen.segments.empty())
        return fail(media::PlaybackBuilder::noFrames().message);
    // Numbering for the added tracks begins one above the screen track's id, so that they cannot
    // share it.
    int nextId = media::Composition::kScreenTrackId + 1;
    builder.addPictureTracks(playback, builder.voiceSlices(playback.map), nextId);
    return playback;
}

// The same with the screen movie read here, then the renderer in its export form.
Result<PictureBuild, std::string> buildPicture(const media::PlaybackBuilder& builder)
{
    auto reader = movie::MovieReader::open(builder.snapshot().project.screenURL(), 1);
    if (!reader)
        return fail("The screen recording cannot be opened. " + reader.error().message);
    auto playback = picturePlayback(builder, (*reader)->info());
    if (!playback)
        return fail(playback.error());
    auto renderer = builder.makeRenderer(*playback, false);
    if (!renderer)
        return fail(renderer.error().message);
    return PictureBuild{std::move(*playback), *renderer};
}

QImage toQImage(const render::Image& image)
{
    // This QImage only borrows the pixels. It starts at the corner of the image's box and steps by
    // the full stride, and the deep copy below lets the result outlive the render image.
    const QImage wrapped(image.pixel(image.box().x, image.box().y), image.box().width, image.box().height,
                         image.stride(), QImage::Format_ARGB32_Premultiplied);
    return wrapped.copy();
}

} // namespace

Result<std::vector<MotionSample>, std::string> motionSamples(const media::PlaybackBuilder& builder,
                                                             std::span<const double> times)
{
    auto build = buildPicture(builder);
    if (!build)
        return fail(build.error());
    const render::CursorRenderer& renderer = *build->renderer;
    // At least 1, because the positions below are divided by these sizes.
    const double width = std::max(1.0, renderer.canvasSize().width);
    const double height = std::max(1.0, renderer.canvasSize().height);
    std::vector<std::pair<double, double>> hides;
    for (const auto& span : renderer.hides())
        hides.emplace_back(span.start, span.end);
    // The webcam as the export draws it, where the recording has one.
    std::optional<PixelSize> camera;
    // Both the webcam's movie details and its track must be present, otherwise the samples carry
    // no webcam.
    if (build->playback.camera && build->playback.composition.camera)
        camera = PixelSize{double(build->playback.camera->width), double(build->playback.camera->height)};
    const CameraSettings cameraLook = builder.playedCamera();
    std::vector<MotionSample> samples;
    samples.reserve(times.size());
    for (const double t : times) {
        MotionSample sample;
        sample.output = t;
        // Camera and hiding follow output time, while the pointer also needs the matching moment
        // of the recording.
        sample.source = build->playback.map.source(t);
        sample.camera = renderer.camera().state(t);
        sample.page = renderer.pointerMotion().at(sample.source, t);
        // The last argument is the shift from recording to output time: -6 when output 4 shows
        // recording time 10.
        const render::PointF drawn = renderer.pointerLayer().point(renderer, sample.source, t - sample.source);
        // Stored as fractions of the canvas: 960 on a width of 1920 becomes 0.5.
        sample.screen = {drawn.x / width, drawn.y / height};
        sample.visible = CursorHide::visibility(t, hides);
        if (camera) {
            const render::CameraLayout layout = renderer.cameraLayout(t, cameraLook, *camera, {0, 0, width, height});
            // A webcam fading out (half transparent or less) or filling the picture (0.9 of its
            // width or more) is no bubble in a corner that could be moved off the pointer.
            if (layout.opacity > 0.5 && layout.rect.width > 0 && layout.rect.width < 0.9 * width && layout.rect.height > 0)
                sample.webcam = render::RectF{layout.rect.x / width, layout.rect.y / height, layout.rect.width / width,
                                              layout.rect.height / height};
        }
        samples.push_back(sample);
    }
    return samples;
}

// Lighter than motionSamples: only the pointer's place on the page and its visibility are worked
// out, with no camera, screen position or webcam.
Result<std::vector<PointerSample>, std::string> pointerSamples(const media::PlaybackBuilder& builder,
                                                               const movie::MovieInfo& screen,
                                                               std::span<const double> times)
{
    auto playback = picturePlayback(builder, screen);
    if (!playback)
        return fail(playback.error());
    const auto places = builder.makePointerPlaces(*playback);
    if (!places)
        return fail(places.error().message);
    std::vector<std::pair<double, double>> hides;
    for (const auto& span : places->hides)
        hides.emplace_back(span.start, span.end);
    std::vector<PointerSample> samples;
    samples.reserve(times.size());
    for (const double t : times) {
        PointerSample sample;
        sample.output = t;
        sample.source = playback->map.source(t);
        sample.page = places->motion.at(sample.source, t);
        sample.visible = CursorHide::visibility(t, hides);
        samples.push_back(sample);
    }
    return samples;
}

// Draws one picture for each time. A single picture that cannot be read fails the whole request,
// and the frames already drawn are dropped.
Result<std::vector<QImage>, std::string> renderedFrames(const media::PlaybackBuilder& builder,
                                                        std::span<const double> times, double maxWidth)
{
    auto build = buildPicture(builder);
    if (!build)
        return fail(build.error());
    auto pictures = media::OutputPictures::open(build->playback.composition, "agent frames");
    if (!pictures)
        return fail(pictures.error());
    media::FrameDrawing drawing;
    // Stops a thousandth of a second before the end, so that a time at or past the end still falls
    // inside the output.
    const double last = std::max(build->playback.map.outputDuration() - 0.001, 0.0);
    const double width = std::max(1.0, maxWidth);
    std::vector<QImage> frames;
    frames.reserve(times.size());
    for (const double asked : times) {
        // In an output of 10, asking for 12 gives 9.999 and -1 gives 0. A time that is not finite,
        // infinity included, also gives 0.
        const double t = std::clamp(std::isfinite(asked) ? asked : 0.0, 0.0, last);
        // Composition times are whole units of 1/60000 s, as the export asks for them.
        const double time = media::Composition::quantized(t);
        auto picture = pictures->at(time);
        if (!picture)
            return fail(picture.error());
        QImage frame = toQImage(drawing.draw(*build->renderer, *picture, time));
        // Frames are only ever made smaller, to fit a box four times as high as wide. At a width
        // of 960, 1920 by 1080 becomes 960 by 540. At 1000, a tall 1000 by 8000 becomes 500 by
        // 4000.
        if (frame.width() > width || frame.height() > 4 * width)
            frame = frame.scaled(QSize(int(width), int(4 * width)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace qc::editor
