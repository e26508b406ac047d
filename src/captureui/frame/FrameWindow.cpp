/*
 * Paints one screen's share of the outline from the last target it was given. Each paint passes
 * that target through `framePaint` with the window's own geometry, so no drawing coordinates are
 * kept. `opacity_`, lowered by the fade, scales the line and the dimming together.
 */
#include "captureui/frame/FrameWindow.h"

#include <QPainter>
#include <QPainterPath>

namespace qc {

namespace {

const QColor& outlineColour()
{
    static const QColor colour = QColor::fromRgbF(1.0f, 0.698f, 0.247f, 0.95f);
    return colour;
}

} // namespace

FrameWindow::FrameWindow(const QRect& screen, frame::FrameStyle style, bool dim)
    : OverlayWindow(screen, QStringLiteral("Recording outline")), style_(style), dim_(dim)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setInputZone(QRegion());
    fade_.setStartValue(1.0);
    fade_.setEndValue(0.0);
    QObject::connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        redraw();
    });
}

void FrameWindow::setTarget(std::optional<QRectF> target)
{
    if (target == target_)
        return;
    target_ = target;
    redraw();
}

void FrameWindow::fadeOut(double seconds)
{
    // `start` does nothing while a fade is running, so without the stop a second call would not
    // begin again from full opacity.
    fade_.stop();
    fade_.setDuration(int(seconds * 1000));
    fade_.start();
}

void FrameWindow::paintEvent(QPaintEvent*)
{
    if (!target_ || opacity_ <= 0)
        return;
    const auto paint = frame::framePaint(*target_, QRectF(geometry()), style_, dim_);
    if (!paint)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    // Under the odd-even rule the hole lies inside two rectangles and stays unfilled. Without
    // compositing the dimming is skipped, as translucent black could not let the screen show
    // through.
    if (paint->hole && composited()) {
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(rect());
        dim.addRect(*paint->hole);
        painter.fillPath(dim, QColor(0, 0, 0, int(0.35 * 255)));
    }
    painter.setPen(QPen(outlineColour(), frame::kLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paint->stroke);
}

} // namespace qc
