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
        if (x > 0 && x + s.width() > maxWidth) {
            y += rowHeight + rowSpacing;
            x = 0;
            rowHeight = 0;
        }
        out.origins.emplace_back(x, y);
        x += s.width() + spacing;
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
        if (item->isEmpty()) continue;
        const QPointF origin = placement.origins[next++];
        item->setGeometry(QRect(rect.topLeft() + QPoint(int(std::lround(origin.x())), int(std::lround(origin.y()))),
                                item->sizeHint()));
    }
}

CapWidth::CapWidth(double width, QWidget* parent) : QLayout(parent), cap_(width) { setContentsMargins(0, 0, 0, 0); }

CapWidth::~CapWidth()
{
    for (QLayoutItem* item : items_) delete item;
}

double CapWidth::offered(double cap, std::optional<double> proposed) { return proposed ? std::min(cap, *proposed) : cap; }

void CapWidth::addItem(QLayoutItem* item) { items_.push_back(item); }
int CapWidth::count() const { return int(items_.size()); }
QLayoutItem* CapWidth::itemAt(int index) const { return index >= 0 && index < count() ? items_[size_t(index)] : nullptr; }
QLayoutItem* CapWidth::takeAt(int index)
{
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

// Only the first child takes part; any further ones are neither measured nor placed.
QLayoutItem* CapWidth::child() const { return items_.empty() ? nullptr : items_.front(); }

Qt::Orientations CapWidth::expandingDirections() const { return child() ? child()->expandingDirections() : Qt::Orientations(); }
bool CapWidth::hasHeightForWidth() const { return child() && child()->hasHeightForWidth(); }

int CapWidth::heightForWidth(int width) const
{
    return child() ? child()->heightForWidth(int(offered(cap_, width))) : 0;
}

QSize CapWidth::sizeHint() const
{
    QLayoutItem* c = child();
    if (!c) return {0, 0};
    const QSize hint = c->sizeHint();
    // A child that takes all it is offered answers the whole cap; others their ideal, capped.
    const int w = (c->expandingDirections() & Qt::Horizontal) ? int(cap_) : int(std::min<double>(cap_, hint.width()));
    return {w, c->hasHeightForWidth() ? c->heightForWidth(w) : hint.height()};
}

QSize CapWidth::minimumSize() const
{
    QLayoutItem* c = child();
    if (!c) return {0, 0};
    const QSize m = c->minimumSize();
    return {int(std::min<double>(cap_, m.width())), m.height()};
}

QSize CapWidth::maximumSize() const
{
    QLayoutItem* c = child();
    return {int(cap_), c ? c->maximumSize().height() : 0};
}

void CapWidth::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (QLayoutItem* c = child()) c->setGeometry(QRect(rect.topLeft(), QSize(int(offered(cap_, rect.width())), rect.height())));
}

}  // namespace qc
