#pragma once

#include "pointer/motion/PointerMotion.h"
#include "image/ImageOps.h"
#include "render/renderer/PointerLayer.h"
#include "render/renderer/RendererInputs.h"
#include "render/webcam/CameraLayout.h"
#include "zoom/camera/Camera.h"
#include "zoom/framing/FramingGeometry.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qc::render {

// Draws the frames of one edited recording. Built once per preview rebuild, export or agent
// request: the constructor does every piece of work that does not depend on a picture (the
// canvas geometry, the backdrop with the screen's shadow, the corner mask, the sorted tables of
// hides, webcam sections and presses); afterwards nothing in it changes, so any number of
// threads may draw frames from one renderer at once.
//
// Two clocks: source time is seconds of the recording, output time seconds of the edited
// video; the time map converts, and without one they are equal. Pictures are in canvas pixels
// with the origin at the top-left corner.
class CursorRenderer {
public:
    struct Span {
        double start = 0;
        double end = 0;
        bool operator==(const Span&) const = default;
    };
    struct Section {
        double start = 0;
        CameraSection::Mode mode = CameraSection::Mode::picture;
        bool cut = false;
        bool operator==(const Section&) const = default;
    };
    struct Press {
        double down = 0;
        double up = 0;
        bool operator==(const Press&) const = default;
    };

    // Never fails; missing inputs leave their layer out.
    CursorRenderer(RendererInputs inputs, std::shared_ptr<const ImageOps> ops);

    // The frames of `full` drawn at `scale` (0 < scale < 1) of its canvas size, as a preview shown
    // smaller than the canvas draws them: the canvas, the screen's place, its corners and shadow,
    // the zoom, the webcam, the pointer, the ripples, the smears and the subtitles all shrink
    // alike, so a frame is the full one seen smaller without drawing the full one first. Its
    // `canvasSize` is the smaller size. Shares the pointer's path and the zoom camera with `full`,
    // which it keeps alive. Null for a scale outside (0, 1).
    static std::shared_ptr<const CursorRenderer> scaled(std::shared_ptr<const CursorRenderer> full, double scale);
    // The share of the canvas size the frames are drawn at: 1 but for `scaled` renderers.
    double outputScale() const { return outputScale_; }

    // Where the pointer is and when it is hidden (output seconds, merged), exactly as a renderer
    // built from the same inputs has them, without its pictures, canvas or camera: for questions
    // about the pointer's path, which would otherwise pay for a whole renderer.
    struct PointerPlaces {
        pointer::PointerMotion motion;
        std::vector<Span> hides;
    };
    static PointerPlaces pointerPlacesFor(const RendererInputs& inputs);

    // The canvas a renderer built from these inputs draws, worked out without building it.
    static PixelSize canvasSizeFor(const RendererInputs& inputs);
    // The share of the canvas height a split-screen webcam takes; 0 without one.
    static double splitShareFor(const RendererInputs& inputs);
    // How far the split-screen webcam strip is open at output time `t`, 0...1: 1 in a split
    // section, eased over the change between sections and the fades at the ends of the footage.
    static double splitAmount(double t, const std::vector<Section>& sections, const std::optional<Span>& footage);

    // Where and how the webcam picture of size `camera` is drawn on `frame` at output time `t`:
    // the placement of the section in effect, eased from the previous section's over the
    // change (unless the section starts with a cut) and faded out where the footage ends.
    CameraLayout cameraLayout(double t, const CameraSettings& settings, PixelSize camera, RectF frame) const;
    // The placement of one section mode, without time.
    static CameraLayout layoutFor(CameraSection::Mode mode, const CameraSettings& settings, PixelSize camera, RectF frame);

    // One finished frame of `outputSize` for output time `outputTime`. `screen` is the screen
    // picture at that time (at the video's size, or scaled down to no less than
    // `screenDetailAt`, placed at the origin); `camera` the webcam picture and `otherShot` the
    // picture of the other side of a cut (at the screen picture's size), either may be absent.
    // Any thread.
    Image render(const Image& screen, double outputTime, const Image* camera = nullptr,
                 const Image* otherShot = nullptr) const;
    // The size, as a share of the video's, down to which the screen picture of the frame at
    // output time `t` can be scaled before it is drawn without the frame losing detail: the
    // largest magnification of the screen onto the frame over its exposure and at the held
    // zooms of a picture transition in progress, at most 1. Always 1 with highlights, which are
    // laid on the picture at the video's size. A screen picture scaled down with an area filter
    // to this share is resampled without skipping pixels, and costs less to convert.
    double screenDetailAt(double t) const;
    // The same for the webcam picture of size `camera`: its magnification onto the frame at
    // output time `t`, at most 1 (1 without a webcam).
    double cameraDetailAt(double t, PixelSize camera) const;
    // One shot without transition: the screen picture at source time `at`, output time
    // `output` (the same as `at` when absent). A canvas-sized picture. Any thread.
    Image render(const Image& screen, double at, std::optional<double> output) const;

    // The frame is the screen picture itself, unchanged: a plain canvas with nothing drawn on
    // it. The export then passes the decoded picture on without converting it.
    bool drawsScreenUnchanged() const
    {
        return !canvasBackdrop_ && placement_.isIdentity() && !screenMask_ && camera_.isIdentity() && splitShare_ <= 0 &&
               !pointerLayer_.draws() && !cameraSettings_ && !pictureTransitions_ && !captions_ && !highlighter_;
    }
    // The same for the one frame at output time `t`: outside the windows of the picture
    // transitions their frames pass unchanged too.
    bool drawsScreenUnchangedAt(double t) const
    {
        return !canvasBackdrop_ && placement_.isIdentity() && !screenMask_ && camera_.isIdentity() && splitShare_ <= 0 &&
               !pointerLayer_.draws() && !cameraSettings_ && !transitionAt(t) && !captions_ && !highlighter_;
    }

    // The frame at output time `t` is the screen picture as it is with nothing over it but the
    // pointer and its click ripples (`pointerLayersAt`); no subtitle is on screen then. The
    // export then lays those few pixels into the decoded picture instead of converting the
    // whole frame.
    bool drawsOnlyPointerAt(double t) const;
    // What `render` lays over the screen picture at output time `t` where `drawsOnlyPointerAt`:
    // the ripples, then the pointer. The frame is `over(over(pointer, ripples), screen)` cropped
    // to the canvas.
    PointerLayer::Layers pointerLayersAt(double t) const;
    // The frame at output time `t` is the screen placed still on the canvas backdrop, with
    // nothing over it but the pointer and its ripples (`pointerLayersAt`): no zoom, split,
    // webcam, transition, highlight or subtitle showing. The frame is then
    // `blendWithMask(transformed(screen, placement, canvas), backdrop, mask)` (`over` without a
    // mask) with the pointer over it, and the export draws it from its parts.
    struct StillCanvas {
        const Image* backdrop = nullptr;
        const Image* mask = nullptr; // the rounded screen's shape; null with square corners
        Affine placement;
        RectF screenRect;
        double cornerRadius = 0;
    };
    std::optional<StillCanvas> stillCanvasAt(double t) const;
    // The picture operations the frames are drawn with.
    const ImageOps& imageOps() const { return *ops_; }
    // The frame at output time `t` where it is the screen picture magnified by the zoom camera
    // (and smeared by its motion blur) with nothing over it but the pointer and its ripples
    // (`pointerLayersAt`): no canvas, webcam, transition, highlight or subtitle, and a view that
    // sees the screen alone, its edge pixels repeated where a stopping zoom runs past them. The
    // export then magnifies and smears the decoded picture's planes itself. Nothing otherwise.
    struct ZoomedScreen {
        // Screen pixels to canvas pixels, axis-aligned: one bilinear resample of the screen,
        // taps past its edges reading the edge pixels.
        Affine view;
        // Then, in order, step i: the picture averaged with itself moved by `smear[i]` (taps
        // clamped the same way), the mean rounded up when i is even and down when it is odd.
        std::vector<Affine> smear;
    };
    std::optional<ZoomedScreen> zoomedScreenAt(double t) const;

    PixelSize canvasSize() const { return canvasSize_; }
    PixelSize outputSize() const { return outputSize_; }
    // The screen video's own size.
    PixelSize videoSize() const { return videoSize_; }
    int frameRate() const { return frameRate_; }
    double frameDuration() const { return frameDuration_; }
    // Where the screen lies on the canvas.
    const RectF& screenRect() const { return screenRect_; }
    // Canvas pixels per video pixel of the screen placed there, before the zoom: the least
    // `screenDetailAt` can be.
    double placementScale() const { return placementScale_; }
    bool preview() const { return preview_; }
    const std::optional<TimeMap>& timeMap() const { return timeMap_; }
    // Output-time spans in which the pointer is hidden, merged and sorted.
    const std::vector<Span>& hides() const { return hides_; }
    // Webcam sections in output time: sorted, never empty, the first starting at 0.
    const std::vector<Section>& cameraSections() const { return cameraSections_; }
    // The output-time span the webcam covers, opened to infinity near the ends of the video.
    const std::optional<Span>& cameraFootage() const { return cameraFootage_; }
    const std::vector<double>& clickTimes() const { return clickTimes_; }
    const std::vector<Press>& presses() const { return presses_; }
    // Recorded-screen pixels to canvas pixels at source time `at`, output time `at + delta`:
    // the placement, then the zoom camera. The pointer and the click ripples are drawn through
    // it so they stay pinned to the screen picture.
    Affine screenToCanvas(double at, double delta) const;
    // The pointer before the zoom camera: what the camera follows and the pointer layer draws.
    const pointer::PointerMotion& pointerMotion() const { return motion_; }
    // The click ripples and the pointer drawn over each shot.
    const PointerLayer& pointerLayer() const { return pointerLayer_; }
    // The zoom camera, on the output clock.
    const Camera& camera() const { return camera_; }
    // Canvas pixels to output pixels at output time `t`: the zoom camera's framing.
    Affine cameraTransform(double t) const;

private:
    // Tests read the built state that no caller needs through it.
    friend struct CursorRendererProbe;

    // Lays the canvas out at `scale` of `canvas` (the canvas size the inputs ask for): the
    // canvas and screen geometry, the corner mask and the backdrop with its shadow.
    void layOut(PixelSize canvas, double scale);
    double toOutput(double source) const;
    double toSource(double output) const;
    // Pixels of a screen picture (at the video's size or scaled down from it) to canvas pixels.
    Affine pictureToCanvas(const Image& screen) const;
    // Video pixels to output pixels in the frame at output time `t`: the placement and the
    // camera's magnification, as one number.
    double magnificationAt(double t) const;
    // The screen picture moved onto the canvas through `toCanvas` (`pictureToCanvas`).
    Image placed(const Image& screen, const Affine& toCanvas) const;
    // The subtitles at output time `t` laid over a finished canvas picture, above the seam of a
    // split-screen webcam.
    Image withCaptions(const Image& picture, double t) const;
    // The screen picture with the highlight tint at source time `at`, under the drawn pointer.
    Image highlighted(const Image& screen, double at) const;
    // The screen picture placed on the canvas backdrop and magnified by the zoom camera at
    // source time `at`, output time `at + delta`, in one resample of the screen picture, with
    // what the view shows beyond the picture's edge filled by the zoom's edge style and, when
    // motion blur is on, smeared along the camera's motion during the frame's exposure. A
    // canvas-sized picture, or the placed screen itself when there is neither zoom nor split.
    Image framedBackground(const Image& screen, double at, double delta) const;
    // The camera's views over the exposure of the frame at output time `t` when the zoom motion
    // blur smears it: the view at the exposure's start and the moves of the averaging steps.
    struct ZoomSmear {
        Affine from;
        std::vector<Affine> steps;
    };
    std::optional<ZoomSmear> zoomSmearAt(double t) const;
    // `framedThrough` is the screen alone through `view` in one resample, its edge pixels
    // repeated outwards: no backdrop, plate or other edge fill is seen.
    bool framesScreenAlone(const Camera::State& state, const Affine& view) const;
    // The framing without motion blur, through the canvas-to-output transform `view`; the
    // screen picture reaches the canvas through `toCanvas` (`pictureToCanvas`).
    Image framedThrough(const Image& screen, const Affine& toCanvas, const Camera::State& state, const Affine& view) const;
    // The screen placed and magnified through `view` in one resample, over the magnified
    // backdrop where it does not cover the canvas.
    Image magnified(const Image& screen, const Affine& toCanvas, const Affine& view) const;
    // The screen placed on the canvas backdrop, without the camera.
    Image unzoomed(const Image& screen, const Affine& toCanvas) const;
    framing::Canvas framingCanvas(double t) const;
    // The slide or app-switch joint whose window holds output time `t`, the first in order;
    // null when no picture transition is in progress.
    const pointer::CutJump* transitionAt(double t) const;
    // Something besides the screen, the canvas and the pointer is drawn at output time `t`: the
    // webcam, the split screen's other shot, a picture transition, a highlight or a subtitle.
    // The export's paths that skip the whole-frame drawing are for frames without any of these.
    bool drawsMoreThanScreenAt(double t) const;
    // One side of a transition: the frame framed with the zoom at source `at`, output `output`.
    Image transitionShot(const Image& frame, double at, double output) const;
    // The two shots sliding past each other, and the two shots as cards of an app switcher;
    // both with the pointer drawn.
    Image slideFrame(const Image& screen, const Image& otherShot, const pointer::CutJump& jump, double progress,
                     double source, double output) const;
    Image appSwitchFrame(const Image& screen, const Image& otherShot, const pointer::CutJump& jump, double progress,
                         double source, double output) const;
    // The transition's picture smeared along its motion over the frame's exposure; unchanged
    // when motion blur is off or the smear is shorter than `least` pixels.
    Image transitionBlur(const Image& picture, double length, double least, double spread, double angle) const;
    double transitionExposure(const pointer::CutJump& jump) const;
    Camera makeCamera(const RendererInputs& inputs) const;
    void makeBackdropPlates(const std::vector<ZoomSegment>& zooms);

    std::shared_ptr<const ImageOps> ops_;
    // The renderer a `scaled` one draws the frames of: its camera reads that one's pointer path.
    std::shared_ptr<const CursorRenderer> full_;
    double outputScale_ = 1;
    std::shared_ptr<const CursorTrack> track_; // never null
    CursorSettings settings_;
    PixelSize videoSize_;
    PixelSize canvasSize_;
    PixelSize outputSize_;
    int frameRate_ = 24;
    double frameDuration_ = 1.0 / 24;
    Affine placement_;
    double placementScale_ = 1;
    RectF screenRect_;
    std::optional<Image> canvasBackdrop_;
    double splitShare_ = 0;
    CanvasSettings canvasSettings_;
    std::optional<Image> screenMask_;
    std::optional<TimeMap> timeMap_;
    std::optional<CameraSettings> cameraSettings_;
    std::vector<Section> cameraSections_;
    std::optional<Span> cameraFootage_;
    // Some joint is drawn with a slide or an app switch.
    bool pictureTransitions_ = false;
    bool preview_ = false;
    std::vector<Span> hides_;
    std::vector<double> clickTimes_;
    std::vector<Press> presses_;
    pointer::PointerMotion motion_;
    PointerLayer pointerLayer_;
    double cornerRadius_ = 0;
    Camera camera_;
    // The backdrop edge style without a canvas: the plate behind the screen and the screen's
    // rounded shape, for each edge trim the zooms use (few).
    struct BackdropPlate {
        double trim = 0;
        Image plate;
        Image shape;
    };
    std::vector<BackdropPlate> backdropPlates_;
    std::shared_ptr<const captions::CaptionRenderer> captions_;
    std::shared_ptr<const TextHighlighter> highlighter_;
};

} // namespace qc::render
