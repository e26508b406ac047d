/*
 * Measures and paints one line of digit text at a fixed size; setText stores the string, then asks
 * for both a new layout and a repaint, since the width depends on it.
 */
#include "ui-kit/common/ValueText.h"

#include "ui-kit/theme/KitFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace qc {

ValueText::ValueText(QFont font, QColor colour, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), font_(std::move(font)), colour_(colour), alignment_(alignment)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ValueText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

QSize ValueText::sizeHint() const
{
    // Rounded up with one pixel to spare: a width of 20.3 gives 22.
    return {int(std::ceil(digitTextWidth(font_, text_))) + 1, int(std::ceil(QFontMetricsF(font_).height()))};
}

void ValueText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(colour_);
    paintDigitText(p, rect(), alignment_, text_);
}

}  // namespace qc
