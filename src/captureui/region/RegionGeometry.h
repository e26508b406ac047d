#pragma once

#include "capture/ratio/CaptureRatio.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace qc::region {

// The region picker's rules, in one overlay's local space (points, y upwards: "top" is the
// edge with the larger y). Pure functions; any thread.

inline constexpr double kGrab = 8;        // how far inside the area an edge can be grabbed
inline constexpr double kOuterGrab = 14;  // how far outside; also the band that keeps the mouse
inline constexpr double kHandleSize = 36;
inline constexpr double kSmallest = 20;   // smallest side a gesture leaves
inline constexpr double kDeadZone = 4;    // how far a press moves before it draws

struct Edges {
    bool left = false;
    bool right = false;
    bool bottom = false;
    bool top = false;
    friend bool operator==(const Edges&, const Edges&) = default;
};

// The edges a press at `p` grabs on the area `a`, if any.
std::optional<Edges> edgesAt(QPointF p, const QRectF& a);

// The square move handle in the middle of areas at least three handles wide and high.
std::optional<QRectF> handleSquare(const QRectF& area);

// The area a gesture step commits: with a locked ratio rounded to whole points, then cut to the
// bounds; free, cut to the bounds and then widened outwards to whole points. Nothing when the
// result is under one point on a side.
std::optional<QRectF> committed(const QRectF& r, const QRectF& bounds, bool locked);

// A rectangle drawn with a locked ratio, snapped to the ratio's standard pixel size when one is
// near (`scale` pixels per point) about the anchor, then shrunk towards the anchor to fit.
QRectF finished(const QRectF& r, QPointF anchor, const QRectF& bounds, double scale, CaptureRatio ratio);

// "16:9" and the like; nothing for free.
std::optional<QString> shortText(CaptureRatio ratio);
// The size label: "1920 × 1080" in even pixels, after "16:9  ·  " with a locked ratio.
QString sizeLabel(const QRectF& area, double scale, CaptureRatio ratio);
// The instructions shown on screens while no area is chosen.
QString hintText(CaptureRatio ratio);

// Where the size label goes: centred above the area, or inside under its top edge when there is
// no room above. `content` is the text's size plus the lock symbol's share.
QRectF labelBox(QSizeF content, const QRectF& area, const QRectF& bounds);

// What a screen reader is told of the area: its size label and where it lies on its screen, in
// the label's pixels from the screen's top-left corner ("1280 × 720 at 320, 180"); ", locked"
// with a ratio. `area` and `screen` in global space.
QString spokenArea(const QRectF& area, const QRectF& screen, double scale, CaptureRatio ratio);
// The keys that place the area, told while none is drawn.
QString keysText();

// The area the keyboard starts from on a screen without one: half the screen each way, in the
// ratio's shape when one is locked, in the middle of `screen`. Any space.
QRectF startingArea(const QRectF& screen, CaptureRatio ratio);

// One keyboard step on the area: moved by `step`, or with `resize` its far edges moved by it
// (with a locked ratio the other side follows), kept whole inside `bounds` and at least 20
// points a side. The near corner (the rectangle's origin) stays when resizing. Any space.
QRectF keyStep(const QRectF& area, QPointF step, bool resize, const QRectF& bounds, CaptureRatio ratio);

enum class Cursor {
    arrow,
    crosshair,
    pointingHand,
    openHand,
    closedHand,
    resizeLeft,
    resizeRight,
    resizeBottom,
    resizeTop,
    resizeTopLeft,
    resizeBottomLeft,
    resizeTopRight,
    resizeBottomRight,
};

// The pointer shape at `p`; `area` is the area as it shows on this overlay.
Cursor cursorAt(QPointF p, const std::optional<QRectF>& area, const std::optional<QRectF>& label, bool locked);

// Where an overlay takes the mouse: everywhere while no area is chosen, nowhere when the area lies
// on another screen, else the area with a 14-point band around it and, with a locked ratio, the
// size label. `region` is the chosen area in this overlay's local space (not cut to it).
struct TakeZone {
    bool everywhere = false;
    std::vector<QRectF> rects;  // when not everywhere; empty means the overlay lets all through
};
TakeZone takeZone(const std::optional<QRectF>& region, const QRectF& bounds, bool locked,
                  const std::optional<QRectF>& label);

} // namespace qc::region
