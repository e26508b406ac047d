/*
 * Draws a dark disc with a ring, the number and the cancel hint, and animates each change of
 * number. `setRemaining` restarts one animation whose progress goes into `arrival_`, and each step
 * asks for a redraw that derives the number's offset and opacity from it. The first number appears
 * settled, since the constructor starts no animation.
 */
#include "captureui/countdown/CountdownBadge.h"

#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QEasingCurve>
#include <QPainter>

namespace qc {

namespace {

QRect centredOn(const QRect& screen)
{
    // Adding `topLeft` keeps this right for screens away from the origin. A 1920 by 1080 screen at
    // (0, 0) has its centre at (960, 540), so the badge starts at (850, 430).
    const QPoint centre = screen.topLeft() + QPoint(screen.width() / 2, screen.height() / 2);
    return QRect(centre.x() - CountdownBadge::kSide / 2, centre.y() - CountdownBadge::kSide / 2,
                 CountdownBadge::kSide, CountdownBadge::kSide);
}

} // namespace

CountdownBadge::CountdownBadge(const QRect& screen, int remaining)
    : OverlayWindow(centredOn(screen), QStringLiteral("Countdown")), remaining_(remaining)
{
    setFocusPolicy(Qt::NoFocus);
    setInputZone(QRegion());
    setAccessibleDescription(QString::number(remaining) + QStringLiteral(", Esc to cancel"));
    // A springy arrival of each new number, settling in about half a second.
    change_.setStartValue(0.0);
    change_.setEndValue(1.0);
    change_.setDuration(500);
    change_.setEasingCurve(QEasingCurve::OutBack);
    QObject::connect(&change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        arrival_ = value.toDouble();
        redraw();
    });
}

void CountdownBadge::setRemaining(int remaining)
{
    // The same number again must not replay the arrival.
    if (remaining == remaining_)
        return;
    remaining_ = remaining;
    setAccessibleDescription(QString::number(remaining) + QStringLiteral(", Esc to cancel"));
    // `start` does nothing on a running animation, so it is stopped first to begin again from 0.
    change_.stop();
    change_.start();
    redraw();
}

void CountdownBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, kSide, kSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.65 * 255)));
    painter.drawEllipse(circle);
    // The ring lies inside the circle's edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::record(), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The pen is centred on this path, so insetting by half its width of 4 puts its outer edge on
    // the circle's.
    painter.drawEllipse(circle.adjusted(2, 2, -2, -2));

    const QFont numberFont = kitFont(110, QFont::Bold);
    const QFont hintFont = kitFont(13, QFont::Medium);
    const QFontMetricsF numberMetrics(numberFont), hintMetrics(hintFont);
    const double spacing = 6;
    const double stack = numberMetrics.height() + spacing + hintMetrics.height();
    const double top = (kSide - stack) / 2;
    // A new number drops in from above as the old one leaves.
    const double drop = (1 - arrival_) * -24;
    // OutBack overshoots 1 before settling: at 1.05 the drop is +1.2, slightly below the resting
    // place, and the opacity needs the clamp to stay in range.
    painter.setOpacity(std::clamp(arrival_, 0.0, 1.0));
    painter.setPen(Qt::white);
    painter.setFont(numberFont);
    paintDigitText(painter, QRectF(0, top + drop, kSide, numberMetrics.height()), Qt::AlignCenter,
                   QString::number(remaining_));
    painter.setOpacity(0.7);
    painter.setFont(hintFont);
    painter.drawText(QRectF(0, top + numberMetrics.height() + spacing, kSide, hintMetrics.height()), Qt::AlignCenter,
                     QStringLiteral("Esc to cancel"));
}

} // namespace qc
