/*
 * Measures and paints the kit's button looks, each from its label, its bounds and the state handed
 * in. size() and paint() of a style must agree: both build the label row from the same font and
 * icon size, and the padding that size() adds is what paint() takes off again as insets. Were the
 * insets larger, a label would be cut even at the button's ideal size.
 */
#include "ui-kit/buttons/ButtonStyles.h"

#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace qc {

namespace {

// Shared by measuring and painting, so that a label takes the same room in both.
IconText labelRow(const ButtonLabel& label, const QFont& font, double iconPoints)
{
    return IconText{label.icon, iconPoints, QFont::Weight(font.weight()), label.text, font, 6, label.name}.resolved();
}

// Draws the label centred in `box`, cut with an ellipsis when the box is narrower than it.
void paintLabel(QPainter& p, const QRectF& box, const ButtonLabel& label, const QFont& font, double iconPoints,
                const QColor& colour)
{
    IconText row = labelRow(label, font, iconPoints);
    // Only the text gives way. In a row 100 wide whose text takes 70, the other 30 are symbol and
    // gap; a box of 80 then leaves 50 for the text. The floor of 0 covers a box narrower than the
    // symbol part. A label without text is painted at its full size.
    if (row.idealSize().width() > box.width() && !label.text.isEmpty()) {
        const double iconPart = row.idealSize().width() - textWidth(font, label.text);
        row.text = QFontMetricsF(font).elidedText(label.text, Qt::ElideRight, std::max(0.0, box.width() - iconPart));
    }
    row.paint(p, box, colour);
}

}  // namespace

// Panel button.

QSizeF PanelButtonStyle::size(const ButtonLabel& label) const
{
    const QSizeF s = labelRow(label, kitFont(12.5, QFont::Medium), 12.5).idealSize();
    // The 24 is the inset of 12 that paint() leaves at either end; the height grows past 30 only
    // for a taller row.
    return {s.width() + 24, std::max(30.0, s.height())};
}

QColor PanelButtonStyle::labelColour() const
{
    // Cancel and no role at all look the same.
    return role_ == ButtonRole::Destructive ? Theme::danger() : QColor::fromRgbF(1, 1, 1, 0.92f);
}

void PanelButtonStyle::paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const
{
    const bool lit = state.hovering || state.pressed;
    // Hovering and pressing share one brighter fill.
    fillShape(p, Shape::capsule(), bounds, QColor::fromRgbF(1, 1, 1, lit ? 0.11f : 0.06f));
    paintLabel(p, bounds.adjusted(12, 0, -12, 0), label, kitFont(12.5, QFont::Medium), 12.5, labelColour());
    strokeInside(p, Shape::capsule(), bounds, 1, QColor::fromRgbF(1, 1, 1, 0.09f));
}

// Quiet button.

QSizeF QuietButtonStyle::size(const ButtonLabel& label) const
{
    const QSizeF s = labelRow(label, kitFont(12, QFont::Medium), 12).idealSize();
    // Matches the insets in paint(): 10 at either side, 5 above and below.
    return {s.width() + 20, s.height() + 10};
}

void QuietButtonStyle::paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const
{
    // Only pressing changes the fill; hovering has no look here. The ink below shows the disabled
    // state, since this style opts out of the button's fading.
    fillShape(p, Shape::rounded(7), bounds, state.pressed ? Theme::raisedHover() : Theme::raised());
    // The secondary and tertiary levels of the kit's own text, whatever the desktop's palette.
    const QColor ink = state.enabled ? Theme::text2() : Theme::text3();
    paintLabel(p, bounds.adjusted(10, 5, -10, -5), label, kitFont(12, QFont::Medium), 12, ink);
}

// Primary button.

QFont PrimaryButtonStyle::labelFont() const { return kitFont(height_ > 30 ? 13.5 : 12.5, QFont::DemiBold); }

QSizeF PrimaryButtonStyle::size(const ButtonLabel& label) const
{
    const QFont font = labelFont();
    // The icon size turns points (72 to the inch) into pixels at 96 to the inch, so 12 becomes 16;
    // paint() must use the same product. The height is the one given to the style, whatever the
    // label needs.
    return {labelRow(label, font, font.pointSizeF() * 96.0 / 72.0).idealSize().width() + 28, height_};
}

void PrimaryButtonStyle::paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const
{
    // A gentle top-to-bottom variation of the tint.
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    const double opacity = state.pressed ? 0.8 : 1.0;
    // Qt takes these factors in percent: 108 makes the top slightly brighter than the tint, 106
    // the bottom slightly darker. Pressing lets the background through at 0.8.
    gradient.setColorAt(0, withOpacity(tint_.lighter(108), opacity));
    gradient.setColorAt(1, withOpacity(tint_.darker(106), opacity));
    fillShape(p, Shape::capsule(), bounds, gradient);
    const QFont font = labelFont();
    paintLabel(p, bounds.adjusted(14, 0, -14, 0), label, font, font.pointSizeF() * 96.0 / 72.0, Theme::onAccent());
    strokeInside(p, Shape::capsule(), bounds, 0.5, QColor::fromRgbF(1, 1, 1, 0.3f));
}

// Ignores the state, so hovering and pressing leave the glow alone; StyledButton leaves it out
// while disabled.
QColor PrimaryButtonStyle::glow(const ButtonState&) const { return withOpacity(tint_, 0.35); }

// Accent outline button.

QSizeF AccentOutlineButtonStyle::size(const ButtonLabel& label) const
{
    return {labelRow(label, kitFont(12.5, QFont::DemiBold), 12.5).idealSize().width() + 28, height_};
}

double AccentOutlineButtonStyle::fillOpacity(const ButtonState& state)
{
    // Pressed is tested first because a pressed button is usually hovered too.
    if (state.pressed) return 0.22;
    return state.hovering ? 0.14 : 0.08;
}

void AccentOutlineButtonStyle::paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label,
                                     const ButtonState& state) const
{
    fillShape(p, Shape::capsule(), bounds, withOpacity(Theme::accent(), fillOpacity(state)));
    paintLabel(p, bounds.adjusted(14, 0, -14, 0), label, kitFont(12.5, QFont::DemiBold), 12.5, Theme::accent());
    strokeInside(p, Shape::capsule(), bounds, 1, withOpacity(Theme::accent(), 0.45));
}

}  // namespace qc
