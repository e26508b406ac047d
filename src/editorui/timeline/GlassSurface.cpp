/*
 * Paints one glass panel in layers from the bottom up: an optional shadow, the translucent pane,
 * an optional tint, then the rim. The painter's state is saved first and restored at the end, so
 * callers get their own settings back.
 */
#include "editorui/timeline/GlassSurface.h"

#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace qc::editorui {

void paintGlassSurface(QPainter& painter, const QRectF& bounds, double cornerRadius, std::optional<QColor> tint,
                       bool shadow)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Shape shape = Shape::rounded(cornerRadius);
    const QPainterPath path = shape.path(bounds);
    if (shadow)
        paintShadow(painter, bounds.adjusted(-24, -24, 24, 24), 16, withOpacity(Qt::black, 0.35),
                    [&](QPainter& p) { p.fillPath(path, Qt::black); }, QPointF(0, 7));
    painter.fillPath(path, withOpacity(mix(Theme::window(), Qt::white, 0.06), 0.94));
    if (tint)
        painter.fillPath(path, withOpacity(*tint, 0.12));
    // The gradient ends at half the height, so a pane 40 high has its rim gone at 20 and none
    // below.
    QLinearGradient rim(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
    rim.setColorAt(0, Theme::rim());
    rim.setColorAt(1, withOpacity(Theme::rim(), 0));
    strokeInside(painter, shape, bounds, 1, rim);
    painter.restore();
}

} // namespace qc::editorui
