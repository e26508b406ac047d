#include "ui-kit/common/SymbolButton.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace qc {

SymbolButton::SymbolButton(QString icon, double points, QFont::Weight weight, QColor colour, QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)), points_(points), weight_(weight), colour_(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
}

QSize SymbolButton::sizeHint() const
{
    const QSizeF s = Icons::size(icon_, points_);
    // Room around the symbol for the focus ring.
    return {int(std::ceil(s.width())) + 6, int(std::ceil(s.height())) + 6};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled symbol fades as the kit's other buttons do; a pressed one dims less.
    if (!isEnabled())
        p.setOpacity(Theme::kDisabledOpacity);
    else if (isDown())
        p.setOpacity(0.6);
    Icons::paint(p, rect(), icon_, points_, weight_, colour_);
    if (showsFocusRing(this)) {
        p.setOpacity(1);
        paintFocusRing(p, Shape::capsule(), rect());
    }
}

}  // namespace qc
