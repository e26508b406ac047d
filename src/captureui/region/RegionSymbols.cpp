/*
 * Draws the symbols from lines and rounded shapes whose positions scale with the given size. Each
 * paint function saves the painter's state and restores it, so the caller's pen, brush and hints
 * survive.
 */
#include "captureui/region/RegionSymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace qc::region {

QSizeF lockSymbolSize(double points)
{
    return QSizeF(points * 0.8, points);
}

void paintLockSymbol(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = box.width(), h = box.height();
    // The body fills the lower 55 percent: in a box of 16 by 20 it starts 9 below the top and is
    // 11 high.
    const QRectF body(box.left(), box.top() + h * 0.45, w, h * 0.55);
    QPainterPath path;
    path.addRoundedRect(body, w * 0.12, w * 0.12);
    painter.fillPath(path, Qt::white);
    QPen pen(Qt::white, std::max(1.2, w * 0.16));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Lowered by half the pen's width, so that the stroke's upper edge stays inside the box.
    const QRectF shackle(box.left() + w * 0.2, box.top() + pen.widthF() / 2, w * 0.6, h * 0.7);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half of the ellipse. The two lines below carry its ends down to the body.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
    painter.restore();
}

void paintMoveSymbol(QPainter& painter, const QPointF& c, double points)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = points / 2, head = points * 0.22;
    QPen pen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    // Left, right, up, down; `backs` must keep the same order, as each pair leads from its tip
    // back towards the centre.
    const QPointF tips[] = {{c.x() - r, c.y()}, {c.x() + r, c.y()}, {c.x(), c.y() - r}, {c.x(), c.y() + r}};
    const QPointF backs[][2] = {
        {{head, -head}, {head, head}}, {{-head, -head}, {-head, head}},
        {{-head, head}, {head, head}}, {{-head, -head}, {head, -head}}};
    for (int i = 0; i < 4; ++i) {
        painter.drawLine(tips[i], tips[i] + backs[i][0]);
        painter.drawLine(tips[i], tips[i] + backs[i][1]);
    }
    painter.restore();
}

} // namespace qc::region
