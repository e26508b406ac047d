/*
 * Measures and paints two button looks from the label and state passed to each call, drawing fill,
 * then icon and text, then outline. The pill grows with its label; the tool button is a fixed
 * square whose colours blend with state.active.
 */
#include "ui-kit/drawer/DrawerButtonStyles.h"

#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>

namespace qc {

QSizeF GlassPillStyle::size(const ButtonLabel& label) const
{
    const IconText row{label.icon, 11.5, QFont::Medium, label.text, kitFont(11.5, QFont::Medium), 6, label.name};
    // The 20 is the 10 inset on each side in paint(), so the two change together, as do the font
    // and spacing of the row: a row 60 wide makes a pill 80 wide.
    return {row.idealSize().width() + 20, 26};
}

QColor GlassPillStyle::labelColour() const { return destructive_ ? Theme::danger() : QColor::fromRgbF(1, 1, 1, 0.92f); }

void GlassPillStyle::paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const
{
    fillShape(p, Shape::capsule(), bounds, QColor::fromRgbF(1, 1, 1, state.pressed ? 0.16f : 0.07f));
    IconText{label.icon, 11.5, QFont::Medium, label.text, kitFont(11.5, QFont::Medium), 6, label.name}.paint(
        p, bounds.adjusted(10, 0, -10, 0), labelColour());
    strokeInside(p, Shape::capsule(), bounds, 1, QColor::fromRgbF(1, 1, 1, 0.1f));
}

QSizeF LaneToolStyle::size(const ButtonLabel&) const { return {24, 24}; }

void LaneToolStyle::paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const
{
    const Shape shape = Shape::rounded(8);
    // Serves as a blend factor: at 0.5 an unpressed button has tint at 0.12 and white at 0.03. At
    // 1 the white layer is gone, so pressing no longer alters the fill.
    const double on = state.active;
    fillShape(p, shape, bounds, withOpacity(tint_, 0.24 * on));
    fillShape(p, shape, bounds, QColor::fromRgbF(1, 1, 1, float((state.pressed ? 0.16 : 0.06) * (1 - on))));
    const QColor ink = mix(QColor::fromRgbF(1, 1, 1, 0.85f), Theme::text1(), on);
    IconText{label.icon, 11.5, QFont::DemiBold, label.text, kitFont(11.5, QFont::DemiBold), 4, label.name}.paint(p, bounds,
                                                                                                            ink);
    strokeInside(p, shape, bounds, 0.75, withOpacity(tint_, 0.6 * on));
}

QColor LaneToolStyle::glow(const ButtonState& state) const { return withOpacity(tint_, 0.35 * state.active); }

}  // namespace qc
