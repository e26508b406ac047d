/*
 * Shows a single symbol as a widget whose fixed size comes from the same icon measurements that
 * painting uses.
 */
#include "ui-kit/common/IconView.h"

#include "ui-kit/common/Icons.h"

#include <QPainter>

#include <cmath>

namespace qc {

IconView::IconView(QString name, double points, QFont::Weight weight, QColor colour, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), points_(points), weight_(weight), colour_(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize IconView::sizeHint() const
{
    const QSizeF s = Icons::size(name_, points_);
    // Rounds up so that the symbol is not cut: 12 points give 14.4, hence 15 pixels. An unknown
    // name gives 0 by 0.
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, rect(), name_, points_, weight_, colour_);
}

}  // namespace qc
