/*
 * Paints a capsule label whose font and padding scale with one label size. The size hints, the
 * constructor's fixed size and the painting all go through idealSize(), which measures text() in
 * labelFont(), so a change to either reaches layout and drawing together.
 */
#include "services/build/BetaPill.h"

#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/KitFont.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace qc {
namespace {

constexpr double kTracking = 0.4;
constexpr double kBorderWidth = 0.5;

} // namespace

BetaPill::BetaPill(double size, QWidget* parent) : QWidget(parent), size_(size)
{
    setAccessibleName(QStringLiteral("Beta build"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

QString BetaPill::text() const
{
    return QCoreApplication::translate("BetaPill", "BETA");
}

QFont BetaPill::labelFont() const
{
    QFont font = kitFont(size_, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTracking);
    return font;
}

QSizeF BetaPill::idealSize() const
{
    const QFontMetricsF metrics(labelFont());
    // Padding is half the label size at each side and 0.19 of it above and below: size 10 adds 10
    // to the width and 3.8 to the height.
    return {metrics.horizontalAdvance(text()) + size_ * 0.5 * 2, metrics.height() + size_ * 0.19 * 2};
}

QSize BetaPill::sizeHint() const
{
    const QSizeF ideal = idealSize();
    // Rounds up so the capsule is not clipped: 31.2 by 15.8 gives 32 by 16.
    return {int(std::ceil(ideal.width())), int(std::ceil(ideal.height()))};
}

QSize BetaPill::minimumSizeHint() const
{
    return sizeHint();
}

void BetaPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QSizeF ideal = idealSize();
    // Splits the space left by rounding evenly: a 31.2 wide capsule in a 32 pixel widget starts at
    // 0.4.
    const QRectF capsule(QPointF((width() - ideal.width()) / 2, (height() - ideal.height()) / 2), ideal);
    const Shape shape = Shape::capsule();
    fillShape(painter, shape, capsule, QColor::fromRgbF(0, 0, 0, 0.75f));
    strokeInside(painter, shape, capsule, kBorderWidth, QColor::fromRgbF(1, 1, 1, 0.35f));

    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, text());
}

} // namespace qc
