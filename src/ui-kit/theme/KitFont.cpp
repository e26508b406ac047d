#include "ui-kit/theme/KitFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace qc {

namespace {

// Qt sizes fonts in typographic points at a logical 96 dpi, whereas our lengths are
// device-independent pixels.
constexpr double kPointsPerPixel = 72.0 / 96.0;

double digitCell(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(d)));
    return widest;
}

double advance(const QFontMetricsF& metrics, double cell, QChar c)
{
    return c.isDigit() ? cell : metrics.horizontalAdvance(c);
}

}  // namespace

QFont kitFont(double points, QFont::Weight weight)
{
    // Every kit font shares one family list that lives as long as the program. Qt 6.4's font
    // loading can read a family name it holds no reference to, after the font that held it has
    // gone: under the address sanitizer a button's measured label font, gone once measured, was
    // read that way by the next text measured. Names that never go cannot be read after they went
    // (and the font is never destroyed, so its end cannot race the font cache's at exit).
    static const QFont& family = *new QFont(QStringLiteral("Inter"));
    QFont font(family);
    font.setPointSizeF(points * kPointsPerPixel);
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

double digitTextWidth(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    double width = 0;
    for (QChar c : text) width += advance(metrics, cell, c);
    return width;
}

void paintDigitText(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    const double width = digitTextWidth(painter.font(), text);
    double x = box.left();
    if (alignment & Qt::AlignRight) x = box.right() - width;
    else if (alignment & Qt::AlignHCenter) x = box.center().x() - width / 2;
    double baseline = box.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom) baseline = box.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter) baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    for (QChar c : text) {
        const double w = advance(metrics, cell, c);
        const double inset = c.isDigit() ? (cell - metrics.horizontalAdvance(c)) / 2 : 0;
        painter.drawText(QPointF(x + inset, baseline), QString(c));
        x += w;
    }
}

}  // namespace qc
