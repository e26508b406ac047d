/*
 * Paints a selectable tile whose look is blended by one animated amount, 0 for unselected and 1
 * for selected. setSelected() moves that amount, and each step repaints the tile and tells the
 * owner, which draws the glow through paintGlow(). The content is fitted to the current width at
 * every paint, so resizing needs no stored state. A click does not change the selection here; the
 * owner has to call setSelected().
 */
#include "ui-kit/panels/ChoiceTile.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/panels/SelectedChrome.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

constexpr double kIconPoints = 12;
constexpr double kLabelPoints = 12.5;

Shape tileShape() { return Shape::rounded(ChoiceTile::kCornerRadius); }

}  // namespace

TileFit TileFit::choose(double iconWidth, double labelWidth, double offered)
{
    const bool hasIcon = iconWidth > 0, hasLabel = labelWidth > 0;
    const double both = iconWidth + labelWidth + (hasIcon && hasLabel ? kGap : 0);
    // With an icon of 14 and a label of 60, the pair needs 14 + 60 + 6 = 80. An offer of 70 drops
    // the icon and keeps the label at full size.
    if (both <= offered) return {hasIcon, hasLabel, 1.0, false};
    // A lone symbol is kept even when it is too wide, as there is nothing to fall back on.
    if (!hasLabel && hasIcon) return {true, false, 1.0, false};
    TileFit fit{false, hasLabel, 1.0, false};
    if (labelWidth > offered) {
        // For a label of 60, an offer of 50 gives a scale of 0.83 and fits. An offer of 40 would
        // need 0.67, so the scale stops at 0.8, and the resulting 48 is still too wide and gets
        // cut.
        fit.scale = std::max(kMinimumScale, offered / labelWidth);
        fit.elide = labelWidth * fit.scale > offered;
    }
    return fit;
}

ChoiceTile::ChoiceTile(QString label, QString icon, bool selected, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), icon_(std::move(icon)), selected_(selected),
      amount_(this, Spring::standard(), selected ? 1.0 : 0.0, [this] {
          update();
          // The glow is painted outside this widget, so the tile's own update() does not redraw
          // it.
          if (glowChanged_) glowChanged_();
      })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label_);
    // The base button's text stays empty; the label lives in label_ and is drawn from there.
    setText(QString());
    trackKeyboardFocus(this);
    chooseAndGoOnWithReturn(this);
}

void ChoiceTile::paintGlow(QPainter& p) const
{
    const QColor colour = SelectedChrome::glowColour(Theme::accent(), amount_.value());
    if (colour.alpha() == 0) return;
    // The shadow is cast from the whole tile, so paintStack() must work on a painter other than
    // the widget's own.
    paintShadow(p, rect(), SelectedChrome::kGlowRadius, colour, [this](QPainter& q) { paintStack(q); });
}

void ChoiceTile::setSelected(bool selected, bool animated)
{
    // Setting the same state again must not restart the animation or repeat the notifications.
    if (selected == selected_) return;
    selected_ = selected;
    amount_.setTarget(selected ? 1.0 : 0.0, animated);
    // Sent after selected_ has changed, so a listener that asks back finds the new state.
    notifyCheckedChange(this);
    if (selected) notifySelected(this);
}

void ChoiceTile::setContent(QString label, QString icon)
{
    label_ = std::move(label);
    icon_ = std::move(icon);
    setAccessibleName(label_);
    updateGeometry();
    update();
}

QFont ChoiceTile::labelFont() const { return kitFont(kLabelPoints, QFont::Medium); }

TileFit ChoiceTile::fit() const
{
    const double iconWidth = icon_.isEmpty() ? 0 : Icons::size(icon_, kIconPoints).width();
    // The side padding is taken off first: a tile 120 wide offers 108.
    return TileFit::choose(iconWidth, textWidth(labelFont(), label_), width() - 2 * kSidePadding);
}

QSize ChoiceTile::sizeHint() const
{
    // Measures symbol and label side by side at full size. The minimum hint is far smaller, which
    // lets a layout squeeze the tile and leaves fit() to adapt.
    IconText row{icon_, kIconPoints, QFont::Medium, label_, labelFont(), TileFit::kGap};
    return {int(std::ceil(row.idealSize().width() + 2 * kSidePadding)), int(kMinimumHeight)};
}

QSize ChoiceTile::minimumSizeHint() const { return {int(2 * kSidePadding), int(kMinimumHeight)}; }

void ChoiceTile::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChoiceTile::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ChoiceTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintStack(p);
}

void ChoiceTile::paintStack(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const Shape shape = tileShape();
    const double s = amount_.value();
    const QColor& tint = Theme::accent();

    SelectedChrome::paintBehind(p, shape, bounds, tint, s);
    // The plain fill fades out as the selected look comes in: under the pointer its opacity is
    // 0.07 at s = 0, 0.035 at s = 0.5 and nothing at 1.
    fillShape(p, shape, bounds, QColor::fromRgbF(1, 1, 1, float((hovering_ ? 0.07 : 0.035) * (1 - s))));

    // The ink's opacity rises from 0.62 to 0.95, passing 0.785 halfway.
    const QColor ink = QColor::fromRgbF(1, 1, 1, float(0.62 + (0.95 - 0.62) * s));
    const QRectF content = bounds.adjusted(kSidePadding, 0, -kSidePadding, 0);
    const TileFit f = fit();
    IconText row{f.icon ? icon_ : QString(), kIconPoints, QFont::Medium, QString(), labelFont(), TileFit::kGap};
    // Content at full size goes through IconText, which can place the symbol beside the label. A
    // shrunk or cut label is drawn directly, since fit() has already dropped the symbol by then.
    if (f.label && !f.elide && f.scale == 1.0) {
        row.text = label_;
        row.paint(p, content, ink);
    } else if (f.label) {
        QFont font = labelFont();
        font.setPointSizeF(font.pointSizeF() * f.scale);
        const QString shown =
            f.elide ? QFontMetricsF(font).elidedText(label_, Qt::ElideRight, content.width()) : label_;
        p.setFont(font);
        p.setPen(ink);
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, shown);
    } else {
        row.paint(p, content, ink);
    }

    strokeInside(p, shape, bounds, 0.75, QColor::fromRgbF(1, 1, 1, float(0.07 * (1 - s))));
    SelectedChrome::paintOver(p, shape, bounds, tint, s);
    // Drawn last so that neither the border nor the selected look covers the focus ring.
    if (showsFocusRing(this)) paintFocusRing(p, shape, bounds);
}

}  // namespace qc
