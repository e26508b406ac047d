#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace qc::editorui {

// The timeline's glass panels (the play group, the drawers): a rounded translucent pane washed
// with an optional tint, a rim that fades from the top edge to the middle, and optionally the
// soft shadow a floating panel casts (which falls up to 24 pt outside `bounds`).
void paintGlassSurface(QPainter& painter, const QRectF& bounds, double cornerRadius, std::optional<QColor> tint,
                       bool shadow);

} // namespace qc::editorui
