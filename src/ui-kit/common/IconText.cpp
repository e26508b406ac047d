/*
 * Measures and draws a symbol and a line of text as one centred row. Measuring and painting both
 * first swap a symbol that has no icon for its text or fallback, then use the same icon size, text
 * width and gap, so the drawn row matches the reported size. Text widths come from a cache shared
 * by the whole program, kept per font.
 */
#include "ui-kit/common/IconText.h"

#include "ui-kit/common/Icons.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace qc {

double textWidth(const QFont& font, const QString& text)
{
    if (text.isEmpty()) return 0.0;
    // Lanes measure the same few labels for hundreds of blocks on every repaint.
    static QHash<QFont, QHash<QString, double>> widths;
    QHash<QString, double>& ofFont = widths[font];
    auto it = ofFont.constFind(text);
    if (it != ofFont.constEnd()) return *it;
    // Empties this font's widths once they pass 4096 entries; the other fonts keep theirs, and
    // ofFont stays a valid reference for the insert below.
    if (ofFont.size() > 4096) ofFont.clear();
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    ofFont.insert(text, width);
    return width;
}

IconText IconText::resolved() const
{
    if (icon.isEmpty() || Icons::has(icon)) return *this;
    IconText r = *this;
    r.icon.clear();
    if (r.text.isEmpty()) r.text = fallback;
    return r;
}

QSizeF IconText::idealSize() const
{
    // The resolved copy has an empty icon, so this call goes one level deep and no further.
    if (!icon.isEmpty() && !Icons::has(icon)) return resolved().idealSize();
    const QSizeF iconSize = icon.isEmpty() ? QSizeF(0, 0) : Icons::size(icon, iconPoints);
    const double tw = textWidth(font, text);
    const double th = text.isEmpty() ? 0.0 : QFontMetricsF(font).height();
    // A 12-point icon is 14.4 wide; with a gap of 6 and text 30 wide the row is 50.4.
    const double between = (iconSize.width() > 0 && tw > 0) ? gap : 0.0;
    return {iconSize.width() + between + tw, std::max(iconSize.height(), th)};
}

void IconText::paint(QPainter& painter, const QRectF& box, const QColor& colour) const
{
    if (!icon.isEmpty() && !Icons::has(icon)) return resolved().paint(painter, box, colour);
    const QSizeF whole = idealSize();
    double x = box.center().x() - whole.width() / 2;
    const QSizeF iconSize = icon.isEmpty() ? QSizeF(0, 0) : Icons::size(icon, iconPoints);
    if (iconSize.width() > 0) {
        Icons::paint(painter, QRectF(x, box.center().y() - iconSize.height() / 2, iconSize.width(), iconSize.height()),
                     icon, iconPoints, iconWeight, colour);
        x += iconSize.width() + (text.isEmpty() ? 0 : gap);
    }
    if (!text.isEmpty()) {
        const double tw = textWidth(font, text);
        const double th = QFontMetricsF(font).height();
        painter.save();
        painter.setFont(font);
        painter.setPen(colour);
        // One extra unit of width leaves slack for rounding; left alignment keeps the text
        // starting at x.
        painter.drawText(QRectF(x, box.center().y() - th / 2, tw + 1, th), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text);
        painter.restore();
    }
}

}  // namespace qc
