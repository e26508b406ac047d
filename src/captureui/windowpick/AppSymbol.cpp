#include "captureui/windowpick/AppSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace qc::windowpick {

QImage iconImage(const std::optional<x11::WindowIcon>& icon)
{
    if (!icon || icon->width <= 0 || icon->height <= 0)
        return QImage();
    QImage image(icon->width, icon->height, QImage::Format_ARGB32);
    for (int y = 0; y < icon->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The pixels are read row by row without gaps, so `argb` must hold width times height
        // values: in an icon 16 wide, x 2 of row 1 is entry 18.
        for (int x = 0; x < icon->width; ++x)
            line[x] = icon->argb[std::size_t(y) * std::size_t(icon->width) + std::size_t(x)];
    }
    return image;
}

void paintAppSymbol(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = box.adjusted(3, 3, -3, -3);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(tile, 8, 8);
    // 18 is a margin of 7 on both sides plus the gap of 4. A box of 40 gives a tile of 34 and
    // panes of 8.
    const double pane = (tile.width() - 18) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            painter.drawRoundedRect(QRectF(tile.left() + 7 + col * (pane + 4), tile.top() + 7 + row * (pane + 4), pane, pane),
                                    2, 2);
    painter.restore();
}

} // namespace qc::windowpick
