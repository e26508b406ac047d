#pragma once

#include "capture/ratio/CaptureRatio.h"
#include "captureui/region/RegionGeometry.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <variant>

namespace qc::region {

// One overlay's mouse gesture on the area: drawing a new area, moving it by its handle or
// dragging its edges, from press to release. Works in the overlay's local space and says what
// to do; the picker commits. Main thread only, like the overlay that owns it.
class RegionGesture {
public:
    // What the overlay shows when an event arrives.
    struct View {
        QRectF bounds;                    // the overlay, local
        double scale = 1;                 // pixels per point
        CaptureRatio ratio;
        std::optional<QRectF> region;     // the chosen area in local space, not cut to the bounds
        std::optional<QRectF> label;      // where the size label was last drawn

        // The area as this overlay shows it: the region when it touches the overlay.
        std::optional<QRectF> area() const;
        bool locked() const { return ratio != CaptureRatio::free; }
    };

    struct Nothing {};
    struct Commit { QRectF rect; };  // local; rounded and cut by `committed` when applied
    struct Unlock {};
    struct Clear {};
    using Outcome = std::variant<Nothing, Commit, Unlock, Clear>;

    Outcome press(QPointF p, const View& view);
    Outcome drag(QPointF p, const View& view);
    Outcome release(const View& view);

    void setSpaceHeld(bool held) { spaceHeld_ = held; }
    bool drawing() const { return drawing_; }
    bool moving() const { return std::holds_alternative<Move>(drag_); }
    bool active() const { return !std::holds_alternative<Idle>(drag_); }

private:
    struct Idle {};
    struct Move { QPointF offset; };
    struct Resize { Edges edges; };
    struct Draw {};

    Outcome resize(QPointF p, const Edges& edges, const View& view) const;
    Outcome draw(QPointF p, const View& view);

    std::variant<Idle, Move, Resize, Draw> drag_;
    QRectF origin_;
    QPointF drawStart_;
    QPointF lastPoint_;
    bool drawing_ = false;
    bool spaceHeld_ = false;
};

} // namespace qc::region
