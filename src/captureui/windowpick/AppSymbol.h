#pragma once

#include "platform/x11/WindowIcon.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace qc::windowpick {

// A window's icon as an image; null when there is none.
QImage iconImage(const std::optional<x11::WindowIcon>& icon);

// The generic application symbol for windows that give no icon: a rounded tile with four
// panes, in white.
void paintAppSymbol(QPainter& painter, const QRectF& box);

} // namespace qc::windowpick
