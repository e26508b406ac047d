#include "ui-kit/access/ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace qc {

namespace {

// How the widget's window is scaled: by a factor, from its screen's corner, which stays where
// it is.
struct Scaling {
    double factor = 1.0;
    QPointF corner;
};

Scaling scalingOf(const QWidget* widget)
{
    if (!widget) return {};
    const QWidget* window = widget->window();
    const QWindow* handle = window->windowHandle();
    const double factor = handle ? handle->devicePixelRatio() : window->devicePixelRatioF();
    if (factor == 1.0) return {};
    const QScreen* screen = handle && handle->screen() ? handle->screen() : QGuiApplication::primaryScreen();
    return {factor, screen ? QPointF(screen->geometry().topLeft()) : QPointF()};
}

}  // namespace

QRect screenPixels(const QWidget* widget, const QRect& global)
{
    if (global.isNull()) return global;
    const Scaling s = scalingOf(widget);
    if (s.factor == 1.0) return global;
    const QPointF topLeft = (QPointF(global.topLeft()) - s.corner) * s.factor + s.corner;
    return QRectF(topLeft, QSizeF(global.size()) * s.factor).toAlignedRect();
}

QPoint screenPixels(const QWidget* widget, const QPoint& global)
{
    const Scaling s = scalingOf(widget);
    if (s.factor == 1.0) return global;
    return ((QPointF(global) - s.corner) * s.factor + s.corner).toPoint();
}

QPoint laidOutPoint(const QWidget* widget, const QPoint& screen)
{
    const Scaling s = scalingOf(widget);
    if (s.factor == 1.0) return screen;
    const QPointF fromCorner = (QPointF(screen) - s.corner) / s.factor;
    // Down to the laid-out point whose pixels hold this one, not the nearest corner.
    return QPoint(int(std::floor(fromCorner.x() + s.corner.x())), int(std::floor(fromCorner.y() + s.corner.y())));
}

}  // namespace qc
