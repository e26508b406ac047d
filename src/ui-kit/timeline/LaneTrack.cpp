/*
 * Paints the body of a lane as one flat, faint fill, and supplies the laneFill colour that
 * LaneBandStart also uses, so a change to it alters both.
 */
#include "ui-kit/timeline/LaneTrack.h"

#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"

#include <QPainter>

namespace qc {

QColor laneFill(const std::optional<QColor>& tint)
{
    // A lane without a tint gets faint white.
    return tint ? withOpacity(*tint, 0.07) : QColor::fromRgbF(1, 1, 1, 0.04f);
}

LaneTrack::LaneTrack(std::optional<QColor> tint, QWidget* parent) : QWidget(parent), tint_(tint) {}

void LaneTrack::paint(QPainter& p, const QRectF& bounds, const std::optional<QColor>& tint)
{
    fillShape(p, Shape::corners(0, kLaneRadius, kLaneRadius, 0), bounds, laneFill(tint));
}

void LaneTrack::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), tint_);
}

}  // namespace qc
