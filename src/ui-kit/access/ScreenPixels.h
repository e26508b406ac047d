#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace qc {

// A rectangle of the global coordinates Qt lays widgets out in, as pixels of the screen, where
// screen readers and magnifiers look. They are the same at scale 1; at scale 2 the laid-out
// rectangle is half the size and, measured from its screen's corner, half as far from it.
QRect screenPixels(const QWidget* widget, const QRect& global);
// The same for a point.
QPoint screenPixels(const QWidget* widget, const QPoint& global);
// The other way: the point of the global coordinates that this pixel of the screen shows, for
// what a screen reader asks about a place on the screen.
QPoint laidOutPoint(const QWidget* widget, const QPoint& screen);

}  // namespace qc
