/*
 * Converts between y-down and y-up coordinates by mirroring about a height; the local conversions
 * also shift by the overlay's mirrored origin.
 */
#include "captureui/overlay/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

namespace qc::overlay {

// The lower edge becomes the new y: with a height of 1000, y 100 and height 50 give 850.
QRectF flip(const QRectF& rect, double primaryHeight)
{
    return QRectF(rect.x(), primaryHeight - (rect.y() + rect.height()), rect.width(), rect.height());
}

QPointF flip(QPointF point, double primaryHeight)
{
    return QPointF(point.x(), primaryHeight - point.y());
}

QRectF globalToLocal(const QRectF& rect, const QRectF& screen)
{
    // Any mirror height gives the same local rectangle; 0 keeps the arithmetic small.
    const QRectF origin = flip(screen, 0);
    // On a 1080-high screen at the origin, y 100 with height 50 flips to -150; subtracting -1080
    // gives 930.
    return flip(rect, 0).translated(-origin.topLeft());
}

QRectF localToGlobal(const QRectF& rect, const QRectF& screen)
{
    const QRectF origin = flip(screen, 0);
    return flip(rect.translated(origin.topLeft()), 0);
}

QPointF widgetToLocal(QPointF point, double height)
{
    return QPointF(point.x(), height - point.y());
}

QRectF localToWidget(const QRectF& rect, double height)
{
    return flip(rect, height);
}

double primaryScreenHeight()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry().height() : 0.0;
}

} // namespace qc::overlay
