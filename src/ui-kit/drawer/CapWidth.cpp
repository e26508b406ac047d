/*
 * Lays out one child at no more than a fixed width, against the left edge of the room it gets. The
 * item list serves QLayout's interface, while sizes and placement come from child() and allow for
 * there being none.
 */
#include "ui-kit/drawer/CapWidth.h"

#include <algorithm>

namespace qc {

CapWidth::CapWidth(double width, QWidget* parent) : QLayout(parent), cap_(width) { setContentsMargins(0, 0, 0, 0); }

CapWidth::~CapWidth()
{
    // Items still in the list belong to the layout; one removed by takeAt is the caller's to
    // delete.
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
    // With a cap of 200 and a width of 300 the child is asked for its height at 200, the width
    // setGeometry will give it.
    return child() ? child()->heightForWidth(int(offered(cap_, width))) : 0;
}

QSize CapWidth::sizeHint() const
{
    QLayoutItem* c = child();
    if (!c) return {0, 0};
    const QSize hint = c->sizeHint();
    // A child that takes all it is offered answers the whole cap; others their ideal, capped.
    const int w = (c->expandingDirections() & Qt::Horizontal) ? int(cap_) : int(std::min<double>(cap_, hint.width()));
    // The height is taken at the capped width, because wrapping text grows taller when narrowed.
    return {w, c->hasHeightForWidth() ? c->heightForWidth(w) : hint.height()};
}

QSize CapWidth::minimumSize() const
{
    QLayoutItem* c = child();
    if (!c) return {0, 0};
    const QSize m = c->minimumSize();
    // Capped too, so a child with a wider minimum cannot push the layout past the cap.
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
    // In a rectangle 300 wide with a cap of 200, the right-hand 100 stays empty.
    if (QLayoutItem* c = child()) c->setGeometry(QRect(rect.topLeft(), QSize(int(offered(cap_, rect.width())), rect.height())));
}

}  // namespace qc
