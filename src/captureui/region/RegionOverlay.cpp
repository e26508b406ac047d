/*
 * Connects one screen's window to the picker: events are turned from widget coordinates into y-up
 * local space, given to the gesture, and the outcome is passed on through `apply`. The picker
 * holds the chosen area; the overlay reads it back through `view()` and keeps only the label box
 * laid out by `refresh`. Painting, hit testing and the mouse region all use that box, so `refresh`
 * has to run after the area or ratio changes. Once `detach` has cleared the picker pointer, events
 * no longer reach the picker.
 */
#include "captureui/region/RegionOverlay.h"

#include "captureui/overlay/HintBox.h"
#include "captureui/overlay/ScreenSpace.h"
#include "captureui/region/RegionPicker.h"
#include "captureui/region/RegionSymbols.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/theme/KitFont.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qc {

using overlay::localToWidget;
using overlay::widgetToLocal;
using region::RegionGesture;

namespace {

constexpr double kLockPoints = 10;
// How long the area stays as it is before a screen reader hears it: longer than the gap between
// two repeats of a held arrow key.
constexpr int kSettleMilliseconds = 400;

// Built on first use rather than at program start, since fonts need the application object to
// exist. Measuring and painting share it, so the label's text fits its box.
const QFont& labelFont()
{
    static const QFont font = kitFont(12, QFont::Medium);
    return font;
}

Qt::CursorShape shapeOf(region::Cursor cursor)
{
    switch (cursor) {
    case region::Cursor::arrow: return Qt::ArrowCursor;
    case region::Cursor::crosshair: return Qt::CrossCursor;
    case region::Cursor::pointingHand: return Qt::PointingHandCursor;
    case region::Cursor::openHand: return Qt::OpenHandCursor;
    case region::Cursor::closedHand: return Qt::ClosedHandCursor;
    case region::Cursor::resizeLeft:
    case region::Cursor::resizeRight: return Qt::SizeHorCursor;
    case region::Cursor::resizeBottom:
    case region::Cursor::resizeTop: return Qt::SizeVerCursor;
    // Corners are named as seen on the screen, so opposite corners share one diagonal shape.
    case region::Cursor::resizeTopLeft:
    case region::Cursor::resizeBottomRight: return Qt::SizeFDiagCursor;
    case region::Cursor::resizeTopRight:
    case region::Cursor::resizeBottomLeft: return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

// Rounds outwards to whole units, so a fractional edge still lies fully inside the mouse region.
QRegion regionOf(const QRectF& widgetRect)
{
    return QRegion(widgetRect.toAlignedRect());
}

} // namespace

RegionOverlay::RegionOverlay(RegionPicker& picker, const QRect& screen)
    : OverlayWindow(screen, QStringLiteral("Area to record")), picker_(&picker), screen_(screen)
{
    // Without tracking, Qt sends move events only while a button is down, and the cursor wouldn't
    // change on hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(region::hintText(picker.ratio()) + QStringLiteral(". ") + region::keysText());
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, [this] { setScreenReaderDescription(this, settledDescription_); });
}

void RegionOverlay::describeWhenSettled(const QString& description)
{
    settledDescription_ = description;
    // The area is back where it was last described, so a pending announcement of a place in
    // between is dropped.
    if (description == accessibleDescription()) {
        settle_.stop();
        return;
    }
    // The button still held: the release describes the area where it was let go.
    if (gesture_.active()) {
        settle_.stop();
        return;
    }
    // Starting a running timer restarts it, so a row of key steps ends in one announcement, 400 ms
    // after the last, with the newest text.
    settle_.start();
}

// Built anew on each call, so a step sees what the previous one committed. The label is the box
// from the last `refresh`, and the region is left uncut, which keeps its edges and handle in their
// true places when it reaches past this screen.
RegionGesture::View RegionOverlay::view() const
{
    RegionGesture::View v;
    v.bounds = QRectF(0, 0, width(), height());
    v.scale = devicePixelRatioF();
    v.label = labelBox_;
    if (picker_ != nullptr) {
        v.ratio = picker_->ratio();
        if (picker_->region())
            v.region = overlay::globalToLocal(*picker_->region(), screen_);
    }
    return v;
}

QString RegionOverlay::labelText() const
{
    const auto v = view();
    const auto area = v.area();
    return area ? region::sizeLabel(*area, v.scale, v.ratio) : QString();
}

void RegionOverlay::refresh()
{
    const auto v = view();
    const auto area = v.area();
    if (area) {
        const QFontMetricsF metrics(labelFont());
        // Room for the lock and a 5-point gap. `paintEvent` advances by the same amount, so change
        // both together or the text no longer fits the box.
        const double g = v.locked() ? region::lockSymbolSize(kLockPoints).width() + 5 : 0;
        const QSizeF content(digitTextWidth(labelFont(), labelText()) + g, metrics.height());
        labelBox_ = region::labelBox(content, *area, v.bounds);
        describeWhenSettled(region::spokenArea(*picker_->region(), screen_, v.scale, v.ratio));
    } else {
        labelBox_.reset();
        // A timer still running would later replace the description set below with that of the old
        // area.
        settle_.stop();
        setScreenReaderDescription(this, v.region ? QString() : region::hintText(v.ratio) + QStringLiteral(". ") + region::keysText());
    }
    redraw();
}

// Collects the zone's rectangles, flipped to widget coordinates and clipped to the widget. The
// result is empty when the area lies on another screen.
QRegion RegionOverlay::takeRegion() const
{
    const auto v = view();
    const auto zone = region::takeZone(v.region, v.bounds, v.locked(), labelBox_);
    if (zone.everywhere)
        return QRegion(rect());
    QRegion result;
    for (const QRectF& r : zone.rects)
        result += regionOf(localToWidget(r, height()));
    return result & QRegion(rect());
}

void RegionOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto v = view();
    const auto area = v.area();
    const double h = height();
    if (composited()) {
        QPainterPath dim;
        // With the odd-even rule the area, covered by both rectangles, becomes a hole in the
        // dimming. The widget's own clipping hides any part of the area that lies beyond this
        // screen.
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(rect());
        if (area)
            dim.addRect(localToWidget(*area, h));
        painter.fillPath(dim, QColor(0, 0, 0, int(0.4 * 255)));
    }
    if (!area) {
        // When the area is on another screen this one is at most dimmed, without the hint.
        if (!v.region)
            overlay::paintHint(painter, region::hintText(v.ratio), rect());
        return;
    }
    const QRectF outline = localToWidget(*area, h);
    painter.setPen(QPen(QColor(255, 255, 255, int(0.95 * 255)), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-point line is centred one point outside the area, so it covers 0 to 2 points beyond
    // the edge and nothing within it.
    painter.drawRect(outline.adjusted(-1, -1, 1, 1));

    if (labelBox_) {
        const QRectF box = localToWidget(*labelBox_, h);
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        painter.fillPath(path, QColor(0, 0, 0, int(0.7 * 255)));
        // The 8 points here, and the 4 above and below the text, are the padding
        // `region::labelBox` adds to the content.
        double x = box.left() + 8;
        if (v.locked()) {
            const QSizeF lock = region::lockSymbolSize(kLockPoints);
            region::paintLockSymbol(painter, QRectF(QPointF(x, box.center().y() - lock.height() / 2), lock));
            x += lock.width() + 5;
        }
        painter.setFont(labelFont());
        painter.setPen(Qt::white);
        paintDigitText(painter, QRectF(x, box.top() + 4, box.right() - x, box.height() - 8),
                       Qt::AlignLeft | Qt::AlignVCenter, labelText());
    }
    // Hidden while a new area is being drawn, when it can't be grabbed anyway.
    if (auto handle = region::handleSquare(*area); handle && !gesture_.drawing()) {
        const QRectF square = localToWidget(*handle, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.6 * 255)));
        painter.drawEllipse(square);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, int(0.9 * 255)), 1));
        // Half a point inwards keeps the 1-point ring within the disc.
        painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
        region::paintMoveSymbol(painter, square.center(), 15);
    }
}

void RegionOverlay::apply(const RegionGesture::Outcome& outcome)
{
    if (picker_ == nullptr)
        return;
    if (const auto* commit = std::get_if<RegionGesture::Commit>(&outcome))
        picker_->commit(*this, commit->rect);
    else if (std::holds_alternative<RegionGesture::Unlock>(outcome))
        picker_->unlock();
    else if (std::holds_alternative<RegionGesture::Clear>(outcome))
        picker_->clearFromGesture();
}

void RegionOverlay::updateCursor(QPointF widgetPoint)
{
    const auto v = view();
    setCursor(shapeOf(region::cursorAt(widgetToLocal(widgetPoint, height()), v.area(), labelBox_, v.locked())));
}

void RegionOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto outcome = gesture_.press(widgetToLocal(event->position(), height()), view());
    // Only known after `press` has chosen its state. The release puts the ordinary shape back
    // through `updateCursor`.
    if (gesture_.moving())
        setCursor(Qt::ClosedHandCursor);
    apply(outcome);
}

void RegionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !gesture_.active()) {
        updateCursor(event->position());
        return;
    }
    const bool wasDrawing = gesture_.drawing();
    apply(gesture_.drag(widgetToLocal(event->position(), height()), view()));
    // Passing the dead zone turns `drawing()` on, and the repaint takes the move handle away even
    // if the step left the area unchanged.
    if (wasDrawing != gesture_.drawing())
        refresh();
}

void RegionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The order matters: the release may clear the area and makes the gesture idle, and only an
    // idle gesture lets `refresh` start the timer that describes the final area.
    apply(gesture_.release(view()));
    refresh();
    updateCursor(event->position());
    if (picker_ != nullptr)
        picker_->updatePassThrough();
}

void RegionOverlay::keyPressEvent(QKeyEvent* event)
{
    // A held key sends repeats, on some platforms as release and press pairs. Both key handlers
    // skip them for Space, so the flag changes only when the key really goes down or up.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        gesture_.setSpaceHeld(true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (picker_ != nullptr)
            picker_->dismiss();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Kept once there is an area to keep; before that the overlays stay for drawing one.
        if (picker_ != nullptr && picker_->region() && !gesture_.active())
            picker_->finish();
        return;
    }
    // The keyboard's way to place the area: arrows move it, with Shift they resize it, with Ctrl
    // by ten points at a time.
    QPointF step;
    // Steps are in y-down coordinates, so Up is -1, unlike the gesture's local space where y grows
    // upwards.
    switch (event->key()) {
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    default: OverlayWindow::keyPressEvent(event); return;
    }
    if (event->modifiers() & Qt::ControlModifier)
        step *= 10;
    // Ignored during a mouse gesture, which computes from the rectangle saved at the press and
    // would overwrite the step on its next move.
    if (picker_ != nullptr && !gesture_.active())
        picker_->keyStep(*this, step, event->modifiers() & Qt::ShiftModifier);
}

void RegionOverlay::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        gesture_.setSpaceHeld(false);
        return;
    }
    OverlayWindow::keyReleaseEvent(event);
}

} // namespace qc
