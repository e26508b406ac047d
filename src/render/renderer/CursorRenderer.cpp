/*
 * Prepares the fixed parts of an edited recording's frames and then composes each frame from them.
 * The constructor moves hides, webcam sections and footage onto the output clock, lays out the
 * canvas, pairs presses with releases, and then builds the pointer path, the zoom camera and the
 * pointer layer, in that order. `render` converts output time to source time, draws one shot or a
 * transition between two, and lays the webcam and then the subtitles on top. `scaled` copies a
 * finished renderer and redoes only the canvas layout.
 */
#include "render/renderer/CursorRenderer.h"

#include "render/renderer/CanvasBox.h"
#include "render/canvas/CanvasBackground.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace qc::render {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Anything but 25, 30, 50 or 60 becomes 24, so a request of 0 never reaches the division that
// gives the frame duration.
int chosenFrameRate(int requested)
{
    switch (requested) {
    case 25:
    case 30:
    case 50:
    case 60:
        return requested;
    default:
        return 24;
    }
}

// Pointer hides, merged on the output clock; hides near either end run past it so the pointer
// does not fade in for the last moments.
std::vector<CursorRenderer::Span> outputHides(std::vector<CursorHide> hides, const std::optional<TimeMap>& map,
                                              double outputDuration)
{
    const auto toOutput = [&map](double t) { return map ? map->output(t) : t; };
    std::vector<CursorRenderer::Span> merged;
    std::stable_sort(hides.begin(), hides.end(), [](const CursorHide& a, const CursorHide& b) { return a.start < b.start; });
    for (const CursorHide& hide : hides) {
        const CursorRenderer::Span span{toOutput(hide.start), toOutput(hide.end)};
        // Spans up to 0.01 s apart are joined: 1 to 2 and 2.005 to 3 become 1 to 3. Taking the
        // larger end keeps a hide nested in a longer one from shortening it.
        if (!merged.empty() && span.start <= merged.back().end + 0.01)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    // In a 10 s video a hide from 0.3 to 1 becomes -1 to 1, and one from 8 to 9.7 becomes 8 to 11.
    for (CursorRenderer::Span& span : merged) {
        if (span.end > outputDuration - 0.4)
            span.end = outputDuration + 1;
        if (span.start < 0.4)
            span.start = -1;
    }
    return merged;
}

// Passes on addresses inside `in` and of `map`, so both must outlive this call. `hides` must
// already be in output seconds, as `outputHides` returns them.
pointer::PointerMotion motionOf(std::shared_ptr<const CursorTrack> track, const CursorSettings& settings, const RendererInputs& in,
                                const std::optional<TimeMap>& map, const std::vector<CursorRenderer::Span>& hides)
{
    pointer::PointerMotion::Inputs motion;
    motion.track = std::move(track);
    motion.settings = settings;
    motion.zooms = &in.zooms;
    motion.timeMap = &map;
    motion.keyframes = &in.keyframes;
    motion.duration = in.duration;
    for (const CursorRenderer::Span& hide : hides)
        motion.hides.push_back({hide.start, hide.end});
    return pointer::PointerMotion(motion);
}

} // namespace

CursorRenderer::PointerPlaces CursorRenderer::pointerPlacesFor(const RendererInputs& in)
{
    PointerPlaces places;
    places.hides = outputHides(in.cursorHides, in.timeMap, in.timeMap ? in.timeMap->outputDuration() : in.duration);
    places.motion = motionOf(in.track, in.settings, in, in.timeMap, places.hides);
    return places;
}

// Zero doubles as the mark for no split screen: `canvasSizeFor` and `layOut` both compare against
// it to decide whether the bare video can serve as the canvas.
double CursorRenderer::splitShareFor(const RendererInputs& in)
{
    const bool splits = in.camera && std::any_of(in.cameraSections.begin(), in.cameraSections.end(), [](const CameraSection& s) {
                            return s.mode == CameraSection::Mode::split;
                        });
    return splits ? CameraPlacement::safeSplitShare(in.camera->splitShare) : 0.0;
}

PixelSize CursorRenderer::canvasSizeFor(const RendererInputs& in)
{
    // The same condition as the plain branch of `layOut`; the two must change together, or a
    // canvas size would be paired with the wrong layout.
    if (splitShareFor(in) == 0 && in.canvas.isPlain())
        return in.videoSize;
    return in.canvas.canvasSize(in.videoSize);
}

CursorRenderer::CursorRenderer(RendererInputs in, std::shared_ptr<const ImageOps> ops)
    : ops_(std::move(ops)),
      track_(in.track ? std::move(in.track) : std::make_shared<const CursorTrack>()),
      settings_(in.settings),
      videoSize_(in.videoSize),
      canvasSettings_(in.canvas),
      timeMap_(std::move(in.timeMap)),
      cameraSettings_(in.camera),
      preview_(in.preview),
      captions_(std::move(in.captions)), highlighter_(std::move(in.highlighter))
{
    // The initialiser list has already moved the time map and the track out of `in`, so from here
    // on the members are read instead.
    const double outputDuration = timeMap_ ? timeMap_->outputDuration() : in.duration;

    hides_ = outputHides(in.cursorHides, timeMap_, outputDuration);

    // Webcam sections on the output clock.
    std::vector<CameraSection> sections;
    for (const CameraSection& section : in.cameraSections) {
        // A start that is not a number has no place in the order; far-off ones are kept far off.
        if (std::isnan(section.start))
            continue;
        CameraSection moved = section;
        moved.start = std::clamp(section.start, -1e9, 1e9);
        moved.id = Uuid::make();
        moved.start = toOutput(moved.start);
        sections.push_back(moved);
    }
    for (const CameraSection& section : CameraSection::normalized(std::move(sections)))
        cameraSections_.push_back({section.start, section.mode, section.cut});

    // The webcam footage, opened to infinity where it reaches (nearly) the ends of the video.
    if (in.cameraFootage && !std::isnan(in.cameraFootage->lower) && !std::isnan(in.cameraFootage->upper)) {
        double lower = toOutput(in.cameraFootage->lower), upper = toOutput(in.cameraFootage->upper);
        // An empty or reversed span counts as no footage. In a 20 s video, footage from 0.03 to
        // 19.98 opens to infinity on both sides, so no footage end falls inside the video.
        if (lower < upper) {
            if (!(lower > 0.05))
                lower = -kInfinity;
            if (!(upper < outputDuration - 0.05))
                upper = kInfinity;
            cameraFootage_ = Span{lower, upper};
        }
    }

    frameRate_ = chosenFrameRate(in.canvas.frameRate);
    frameDuration_ = 1.0 / frameRate_;

    splitShare_ = splitShareFor(in);

    // `layOut` reads `splitShare_`, so the share has to be set first.
    layOut(canvasSizeFor(in), 1);

    // Press and motion tables.
    for (const ClickEvent& click : track_->clicks)
        clickTimes_.push_back(click.t);
    std::sort(clickTimes_.begin(), clickTimes_.end());
    std::vector<ClickEvent> clicks = track_->clicks;
    std::stable_sort(clicks.begin(), clicks.end(), [](const ClickEvent& a, const ClickEvent& b) { return a.t < b.t; });
    std::vector<ClickEvent> releases = track_->releases.value_or(std::vector<ClickEvent>{});
    std::stable_sort(releases.begin(), releases.end(), [](const ClickEvent& a, const ClickEvent& b) { return a.t < b.t; });
    // Each click, in time order, takes the first release of its button at or after it that no
    // earlier click took; one without lasts 0.1 s. A release before the next click of its button
    // can never be taken, so each button's releases are walked once.
    std::map<std::int64_t, std::vector<double>> upsOf;
    for (const ClickEvent& release : releases)
        upsOf[release.button].push_back(release.t);
    std::map<std::int64_t, std::size_t> nextUp;
    for (const ClickEvent& click : clicks) {
        double up = click.t + 0.1;
        const auto ups = upsOf.find(click.button);
        // Clicks at 1.0 and 1.2 with releases at 1.1 and 1.5 give presses 1.0 to 1.1 and 1.2 to
        // 1.5. With the 1.5 release alone, the first click takes it and the second ends at 1.3. A
        // click time that is not a number skips the search, because every comparison with it fails
        // and the walk would use up all of the button's releases.
        if (ups != upsOf.end() && !std::isnan(click.t)) {
            std::size_t& next = nextUp[click.button];
            while (next < ups->second.size() && !(ups->second[next] >= click.t))
                ++next;
            if (next < ups->second.size())
                up = ups->second[next++];
        }
        presses_.push_back({click.t, up});
    }
    motion_ = motionOf(track_, settings_, in, timeMap_, hides_);


    for (const pointer::CutJump& jump : motion_.cuts().jumps())
        pictureTransitions_ = pictureTransitions_ || (jump.slide != 0 && jump.half > 0);
    camera_ = makeCamera(in);
    // Without a canvas there is no backdrop image, so the plates behind the screen are made per
    // zoom edge trim instead. This depends on `layOut` having run.
    if (!canvasBackdrop_)
        makeBackdropPlates(in.zooms);
    // Built last because it is handed this renderer, whose geometry, tables, pointer path and
    // camera are by now in place.
    pointerLayer_ = PointerLayer(*this, track_, settings_, videoSize_, std::move(in.pointerImages));
}

void CursorRenderer::layOut(PixelSize canvas, double scale)
{
    outputScale_ = scale;
    canvasSize_ = canvas;
    if (scale != 1)
        canvasSize_ = {std::max(1.0, std::round(canvas.width * scale)), std::max(1.0, std::round(canvas.height * scale))};
    // `scaled` runs this on a copy that still holds the full-size mask and backdrop, so they are
    // cleared before either branch. In the plain branch they stay empty, which is how other
    // methods recognise a bare screen.
    cornerRadius_ = 0;
    screenMask_.reset();
    canvasBackdrop_.reset();
    if (splitShare_ == 0 && canvasSettings_.isPlain()) {
        // The screen is the canvas.
        screenRect_ = {0, 0, videoSize_.width * scale, videoSize_.height * scale};
        placementScale_ = scale;
        placement_ = scale == 1 ? Affine{} : Affine::scale(scale, scale);
        outputSize_ = canvasSize_;
        return;
    }
    // Worked out on the whole canvas and scaled, so a smaller drawing keeps the same proportions.
    const PixelRect r = canvasSettings_.screenRect(videoSize_, canvas);
    screenRect_ = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    placementScale_ = videoSize_.width > 0 ? screenRect_.width / videoSize_.width : 1.0;
    placement_ = Affine::scale(placementScale_, placementScale_).then(Affine::translate(screenRect_.x, screenRect_.y));

    // The corner setting is in pixels of a canvas whose shorter side is 1080: 20 on a 2160-pixel
    // side at scale 0.5 gives 2160 * 20 / 1080 * 0.5 = 20. Half a pixel or less leaves the corners
    // square, with no mask.
    const double radius =
        std::min(canvas.width, canvas.height) * std::max(canvasSettings_.cornerRadius, 0.0) / 1080.0 * scale;
    if (radius > 0.5) {
        cornerRadius_ = radius;
        screenMask_ = ops_->roundedRectangle(screenRect_, radius, {1, 1, 1, 1});
    }

    Image background = backgroundImage(canvasSettings_, canvasSize_, *ops_);
    const bool coversCanvas = screenRect_.width == canvasSize_.width && screenRect_.height == canvasSize_.height;
    if (canvasSettings_.shadow > 0 && !coversCanvas) {
        // On a 1080-pixel side at full scale the blur is 27 pixels and the shadow drops by 16.2.
        // The matrix turns the white shape black and sets its opacity, 0.35 for a shadow setting
        // of 0.5 and at most 0.7.
        const double sigma = std::min(canvas.width, canvas.height) * 0.025 * scale;
        const Image shape = screenMask_ ? *screenMask_ : ops_->solid(PixelBox::covering(screenRect_), {1, 1, 1, 1});
        ColorMatrix black;
        black.r[0] = black.g[1] = black.b[2] = 0;
        black.a[3] = static_cast<float>(std::min(canvasSettings_.shadow, 1.0) * 0.7);
        const Image blurred = ops_->gaussian(ops_->colorMatrix(shape, black), sigma);
        // Downwards on the canvas: the light comes from above.
        const Image shadow = ops_->transformed(blurred, Affine::translate(0, 0.6 * sigma), boxOf(canvasSize_));
        background = ops_->over(shadow, background);
    }
    canvasBackdrop_ = ops_->cropped(background, boxOf(canvasSize_));
    outputSize_ = canvasSize_;
}

std::shared_ptr<const CursorRenderer> CursorRenderer::scaled(std::shared_ptr<const CursorRenderer> full, double scale)
{
    // Written as a negated range so that a scale that is not a number is refused as well.
    if (!full || !(scale > 0 && scale < 1))
        return nullptr;
    // Everything but the canvas layout is the same at any size: the pointer's path, the tables,
    // the zoom camera (whose state is in shares of the canvas) and the pointer layer.
    auto drawn = std::make_shared<CursorRenderer>(*full);
    // The copied camera still reads the pointer path inside the renderer it was made for, so that
    // renderer is kept alive here. A copy of a scaled one holds the same original, not the copy in
    // between.
    drawn->full_ = full->full_ ? full->full_ : full;
    drawn->layOut(full->canvasSize_, scale);
    return drawn;
}

double CursorRenderer::toOutput(double source) const
{
    return timeMap_ ? timeMap_->output(source) : source;
}

double CursorRenderer::toSource(double output) const
{
    return timeMap_ ? timeMap_->source(output) : output;
}

Image CursorRenderer::render(const Image& screen, double outputTime, const Image* camera, const Image* otherShot) const
{
    const double s = toSource(outputTime);
    Image picture;
    // Without a second picture the frame is drawn as an ordinary single shot, even inside a
    // transition's window.
    const pointer::CutJump* jump = otherShot && !otherShot->empty() ? transitionAt(outputTime) : nullptr;
    if (jump) {
        const double progress = pointer::CutGlides::progress(*jump, outputTime);
        picture = jump->appSwitch ? appSwitchFrame(screen, *otherShot, *jump, progress, s, outputTime)
                                  : slideFrame(screen, *otherShot, *jump, progress, s, outputTime);
    } else {
        picture = render(screen, s, outputTime);
    }
    // The webcam is laid out on the unzoomed canvas after the shot is finished, so the zoom camera
    // does not move it.
    if (camera && !camera->empty() && cameraSettings_) {
        const PixelBox& c = camera->box();
        const RectF frame{0, 0, canvasSize_.width, canvasSize_.height};
        const CameraLayout layout = cameraLayout(outputTime, *cameraSettings_, {double(c.width), double(c.height)}, frame);
        picture = compositeCamera(*ops_, *camera, picture, layout, boxOf(canvasSize_), cameraSettings_->mirror);
    }
    // The subtitles go over the shot and the webcam.
    return withCaptions(picture, outputTime);
}

Image CursorRenderer::render(const Image& screen, double at, std::optional<double> output) const
{
    // The offset carries the output clock along with the source clock: source 25 shown at output
    // 15 gives -10, and adding it to a source time gives the output time.
    const double delta = output.value_or(at) - at;
    Image picture = framedBackground(screen, at, delta);
    // The layer receives the renderer on each call, so a scaled copy draws the pointer with its
    // own geometry although the layer was copied from the full one.
    picture = pointerLayer_.drawn(*this, *ops_, picture, at, delta);
    return ops_->cropped(picture, boxOf(canvasSize_));
}

PointerLayer::Layers CursorRenderer::pointerLayersAt(double t) const
{
    const double s = toSource(t);
    return pointerLayer_.layers(*this, *ops_, s, t - s);
}

Affine CursorRenderer::pictureToCanvas(const Image& screen) const
{
    const PixelBox& b = screen.box();
    if (b.width == std::lround(videoSize_.width) && b.height == std::lround(videoSize_.height))
        return placement_;
    // Goes through video pixels: a 1920 wide picture of a 3840 wide video is scaled by 2, and a
    // placement of 0.5 brings that back to 1. An empty box counts as one pixel, which avoids
    // dividing by zero.
    Affine toCanvas =
        Affine::scale(videoSize_.width / std::max(b.width, 1), videoSize_.height / std::max(b.height, 1)).then(placement_);
    // A picture shrunk to the size it is placed at lands pixel for pixel: no resample.
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    // Rounding errors are snapped to exact values. With no offset the result is then the identity,
    // and `placed` hands the picture back without drawing.
    if (std::abs(toCanvas.a - 1) < 1e-9 && std::abs(toCanvas.d - 1) < 1e-9 && whole(toCanvas.tx) && whole(toCanvas.ty))
        toCanvas = {1, 0, 0, 1, std::round(toCanvas.tx), std::round(toCanvas.ty)};
    return toCanvas;
}

Image CursorRenderer::placed(const Image& screen, const Affine& toCanvas) const
{
    if (toCanvas.isIdentity())
        return screen;
    return ops_->transformed(screen, toCanvas, boxOf(canvasSize_));
}

} // namespace qc::render
