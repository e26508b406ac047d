#include "ui-kit/access/ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qc {

QRect screenPixels(const QWidget* widget, const QRect& global)
{
    if (!widget || global.isNull()) return global;
    const QWidget* window = widget->window();
    const QWindow* handle = window->windowHandle();
    const double factor = handle ? handle->devicePixelRatio() : window->devicePixelRatioF();
    if (factor == 1.0) return global;
    // A screen keeps its corner where it is and is scaled from there.
    const QScreen* screen = handle && handle->screen() ? handle->screen() : QGuiApplication::primaryScreen();
    const QPointF corner = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
    const QPointF topLeft = (QPointF(global.topLeft()) - corner) * factor + corner;
    return QRectF(topLeft, QSizeF(global.size()) * factor).toAlignedRect();
}

}  // namespace qc
