/*
 * Draws the start of a lane band, a base fill under a tint that fades out to the right. The widget
 * has no paint event of its own: the drawing happens in its graphics effect, which can reach past
 * the right edge.
 */
#include "ui-kit/timeline/LaneBandStart.h"

#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/timeline/LaneTrack.h"

#include <QLinearGradient>
#include <QPainter>

namespace qc {

LaneBandStart::LaneBandStart(std::optional<QColor> tint, double reach, bool highlighted, QWidget* parent)
    : QWidget(parent), tint_(tint), reach_(reach), highlighted_(highlighted)
{
    // The band is drawn beyond the widget's right edge, over whatever lies there.
    setGraphicsEffect(new OverhangEffect(QMarginsF(0, 0, reach_, 0), [this](QPainter& p) {
        paint(p, bandRect(rect(), reach_), tint_, highlighted_);
    }));
}

void LaneBandStart::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    // The effect does the drawing, so it has to be told that its picture is out of date.
    graphicsEffect()->update();
    update();
}

QRectF LaneBandStart::bandRect(const QRectF& offered, double reach) { return offered.adjusted(0, 0, reach, 0); }

void LaneBandStart::paint(QPainter& p, const QRectF& band, const std::optional<QColor>& tint, bool highlighted)
{
    // LaneTrack rounds the two corners left square here, and both use laneFill, so the pieces read
    // as one band.
    const Shape shape = Shape::corners(kLaneRadius, 0, 0, kLaneRadius);
    fillShape(p, shape, band, laneFill(tint));
    const QColor ink = tint.value_or(QColor(255, 255, 255));
    QLinearGradient fade(band.topLeft(), band.topRight());
    fade.setColorAt(0, withOpacity(ink, highlighted ? 0.16 : 0.08));
    fade.setColorAt(1, withOpacity(ink, 0));
    fillShape(p, shape, band, fade);
}

}  // namespace qc
