/*
 * Arranges child items in wrapping rows and applies the result as a Qt layout. One static function
 * turns a list of sizes and a width into origins and a total size. The height query, the size hint
 * and the final geometry pass all reach it through place(), so the size the layout reports agrees
 * with where it puts things. The layout owns its items until takeAt hands one back to the caller.
 */
#include "ui-kit/drawer/DrawerFlow.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qc {

FlowPlacement DrawerFlow::rows(const std::vector<QSizeF>& sizes, double maxWidth, double spacing, double rowSpacing)
{
    FlowPlacement out;
    double x = 0, y = 0, rowHeight = 0, widest = 0;
    for (const QSizeF& s : sizes) {
        // With widths 60, 50 and 30, a limit of 120 and spacing 10, the second child starts at 70
        // and ends exactly at 120, so it stays; the third would start at 130 and wraps.
        if (x > 0 && x + s.width() > maxWidth) {
            y += rowHeight + rowSpacing;
            x = 0;
            rowHeight = 0;
        }
        out.origins.emplace_back(x, y);
        x += s.width() + spacing;
        // x already includes the gap after this child, which must not count toward the row's
        // width.
        widest = std::max(widest, x - spacing);
        rowHeight = std::max(rowHeight, s.height());
    }
    out.size = sizes.empty() ? QSizeF(0, 0) : QSizeF(widest, y + rowHeight);
    return out;
}

DrawerFlow::DrawerFlow(double spacing, double rowSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), rowSpacing_(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

DrawerFlow::~DrawerFlow()
{
    for (QLayoutItem* item : items_) delete item;
}

void DrawerFlow::addItem(QLayoutItem* item) { items_.push_back(item); }
int DrawerFlow::count() const { return int(items_.size()); }
QLayoutItem* DrawerFlow::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}
QLayoutItem* DrawerFlow::takeAt(int index)
{
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

FlowPlacement DrawerFlow::place(double maxWidth) const
{
    std::vector<QSizeF> sizes;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes.push_back(item->sizeHint());
    return rows(sizes, maxWidth, spacing_, rowSpacing_);
}

int DrawerFlow::heightForWidth(int width) const { return int(std::ceil(place(width).size.height())); }

QSize DrawerFlow::sizeHint() const
{
    // Nothing exceeds an infinite width, so the hint is that of a single unwrapped row.
    const QSizeF s = place(std::numeric_limits<double>::infinity()).size;
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

// Children wider than the room overflow rather than hold the layout open.
QSize DrawerFlow::minimumSize() const { return {0, 0}; }

void DrawerFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const FlowPlacement placement = place(rect.width());
    std::size_t next = 0;
    for (QLayoutItem* item : items_) {
        // The skipped items must be the same ones place() leaves out, since origins holds entries
        // for non-empty items alone and next would otherwise drift.
        if (item->isEmpty()) continue;
        const QPointF origin = placement.origins[next++];
        item->setGeometry(QRect(rect.topLeft() + QPoint(int(std::lround(origin.x())), int(std::lround(origin.y()))),
                                item->sizeHint()));
    }
}

}  // namespace qc
