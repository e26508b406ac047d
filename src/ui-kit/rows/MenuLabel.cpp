/*
 * Measures and paints a capsule button by hand. sizeHint and paintEvent each work out the text
 * width and chevron size from the same font and constants, so a change in one must be made in the
 * other. Painting reads text_ and hovering_, and the methods that change them ask for a repaint.
 */
#include "ui-kit/rows/MenuLabel.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace qc {

namespace {

constexpr double kHeight = 26;
constexpr double kSidePadding = 11;
constexpr double kChevronGap = 6;
constexpr double kChevronPoints = 9;
constexpr double kDisabledOpacity = StyledButton::kDisabledOpacity;
const QString kChevron = QStringLiteral("chevron.up.chevron.down");

}  // namespace

MenuLabel::MenuLabel(QString text, QWidget* parent) : QAbstractButton(parent), text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
}

void MenuLabel::setLabelText(QString text)
{
    // The text lives in text_ and not in the base button's own text, so text() does not return it.
    // It is stored before the notification, and the width follows it, hence updateGeometry.
    text_ = std::move(text);
    notifyValueChange(this, text_);
    updateGeometry();
    update();
}

QSize MenuLabel::sizeHint() const
{
    // Rounded up so the content always fits: text of 60.2 and chevrons of 9 make 60.2 + 6 + 9 + 22
    // = 97.2, so the button is 98 wide.
    const double w = textWidth(kitFont(12.5, QFont::Medium), text_) + kChevronGap + Icons::size(kChevron, kChevronPoints).width();
    return {int(std::ceil(w + 2 * kSidePadding)), int(kHeight)};
}

void MenuLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything painted after it, so the whole button fades, border
    // included.
    if (!isEnabled()) p.setOpacity(kDisabledOpacity);
    const QRectF bounds = rect();
    fillShape(p, Shape::capsule(), bounds, QColor::fromRgbF(1, 1, 1, hovering_ && isEnabled() ? 0.10f : 0.06f));
    const QFont font = kitFont(12.5, QFont::Medium);
    const double tw = textWidth(font, text_);
    const QRectF content = bounds.adjusted(kSidePadding, 0, -kSidePadding, 0);
    IconText{QString(), 0, QFont::Normal, text_, font, 0}.paint(
        p, QRectF(content.left(), content.top(), tw, content.height()), Theme::text1());
    const QSizeF chevron = Icons::size(kChevron, kChevronPoints);
    // The chevrons follow the text instead of the right edge; at the hinted width they end one
    // side padding before it, give or take the rounding.
    Icons::paint(p, QRectF(content.left() + tw + kChevronGap, content.center().y() - chevron.height() / 2, chevron.width(), chevron.height()),
                 kChevron, kChevronPoints, QFont::DemiBold, Theme::text2());
    strokeInside(p, Shape::capsule(), bounds, 1, QColor::fromRgbF(1, 1, 1, 0.09f));
    if (showsFocusRing(this)) paintFocusRing(p, Shape::capsule(), bounds);
}

void MenuLabel::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuLabel::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace qc
