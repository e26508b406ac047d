/*
 * Measures and paints one line of white text on a dark rounded box centred in the given bounds;
 * `paintHint` takes its box from `hintBox`, so the two agree.
 */
#include "captureui/overlay/HintBox.h"

#include "ui-kit/theme/KitFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qc::overlay {

namespace {

const QFont& hintFont()
{
    static const QFont font = kitFont(15, QFont::Medium);
    return font;
}

} // namespace

QRectF hintBox(const QString& text, const QRectF& bounds)
{
    const QFontMetricsF metrics(hintFont());
    // 28 and 16 are twice the 14 and 8 that `paintHint` takes off each side, which leaves the text
    // exactly its measured size; change them together.
    const QSizeF size(metrics.horizontalAdvance(text) + 28, metrics.height() + 16);
    return QRectF(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void paintHint(QPainter& painter, const QString& text, const QRectF& bounds)
{
    const QRectF box = hintBox(text, bounds);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor(0, 0, 0, int(0.6 * 255)));
    painter.setFont(hintFont());
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(14, 8, -14, -8), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

} // namespace qc::overlay
