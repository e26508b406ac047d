#pragma once

#include "model/look/CanvasSettings.h"
#include "model/look/CursorSettings.h"
#include "model/pointer/CursorTrack.h"
#include "motion/path/PathPoint.h"
#include "pointer/look/PointerLook.h"
#include "pointer/ripples/ClickRipples.h"
#include "pointer/vector/VectorCursors.h"
#include "image/ImageOps.h"
#include "render/renderer/PointerImages.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace qc::render {

class CursorRenderer;

// The redrawn pointer of a frame and the ripples of the clicks under it. Built once by the
// renderer; afterwards read-only, so any number of frame workers draw with it at once. Every
// position comes from the renderer's pointer motion and is taken onto the canvas through
// `CursorRenderer::screenToCanvas`, so the pointer and the ripples stay pinned to the screen
// picture and grow with the zoom. Only the pixels around the pointer and the ripples are drawn;
// the frame is composited once.
class PointerLayer {
public:
    PointerLayer() = default;
    PointerLayer(const CursorRenderer& renderer, const std::shared_ptr<const CursorTrack>& record, const CursorSettings& settings,
                 PixelSize videoSize, std::shared_ptr<const PointerImages> images);

    // Whether any frame gets a pointer or ripples; without recorded samples none does.
    bool draws() const { return draws_; }

    // What is drawn over a picture at source time `at`, output time `at + delta`: the ripples,
    // and over them the pointer with its shadow and the file under it; either is empty when it
    // is not drawn. Each covers only its own pixels, so two far apart stay two small pictures.
    struct Layers {
        Image ripples;
        Image pointer;
    };
    Layers layers(const CursorRenderer& renderer, const ImageOps& ops, double at, double delta) const;

    // `picture` (canvas-sized) with the ripples and then the pointer, its shadow and the file
    // under it drawn over it, for source time `at` and output time `at + delta`.
    Image drawn(const CursorRenderer& renderer, const ImageOps& ops, const Image& picture, double at,
                double delta) const;

    // The ripples of the presses alive at `at`; empty when none plays or ripples are off.
    Image ripples(const CursorRenderer& renderer, const ImageOps& ops, double at, double delta) const;
    // The pointer, motion-blurred, with the dragged file under it and its shadow; empty when it
    // is not drawn.
    Image pointer(const CursorRenderer& renderer, const ImageOps& ops, double at, double delta) const;

    // Where the pointer's hot spot is on the canvas at source time `at`, output `at + delta`.
    PointF point(const CursorRenderer& renderer, double at, double delta) const;
    // The pointer's pixels per point there: its size, the press shrink, the zoom and hides.
    double pixelsPerPoint(const CursorRenderer& renderer, double at, double delta) const;
    // Canvas pixels per recorded screen point through the placement and the zoom camera.
    double screenScale(const CursorRenderer& renderer, double at, double delta) const;

    const pointer::PointerLook& look() const { return *look_; }

private:
    // How visible the pointer hides leave the pointer at an output second: 1 outside them.
    double visibility(double output) const;
    // A point of the recorded screen (fractions) on the canvas of the frame at (at, delta).
    PointF onCanvas(const CursorRenderer& renderer, PathPoint p, double at, double delta) const;
    // The shape drawn at `at` (a file-drag pointer shown as the arrow); none without a picture.
    std::optional<std::int64_t> shapeAt(double at) const;
    // The shape's picture at about `k` pixels per point, with the pixels per point it is drawn at.
    std::optional<std::pair<Image, double>> picture(std::int64_t shape, double k) const;
    // The dragged file's icon under the tip `tip`, appearing after the press and going after the
    // release, its opacity times `opacity`; empty when it is not drawn.
    Image fileUnder(const ImageOps& ops, const pointer::PointerLook::Press& drag, double at, PointF tip, double k,
                    double opacity, PixelBox canvas) const;

    bool draws_ = false;
    CursorSettings settings_;
    PixelSize videoSize_;
    double pointsToPixels_ = 1; // video pixels per recorded screen point
    std::map<std::int64_t, CursorImageInfo> shapes_;
    std::shared_ptr<const PointerImages> images_;
    std::set<std::int64_t> dragShapes_;
    std::optional<std::int64_t> arrowShape_;
    std::shared_ptr<const pointer::PointerLook> look_;
    pointer::ClickRipples ripples_;
    std::vector<std::pair<double, double>> hides_;
};

} // namespace qc::render
