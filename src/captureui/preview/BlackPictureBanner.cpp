/*
 * Draws the warning as a stack of symbol, title and hint. All three are measured first, so that
 * the stack can be centred as a whole, and then painted from top to bottom along one running y.
 * The same two strings serve the painting and the text for screen readers.
 */
#include "captureui/preview/BlackPictureBanner.h"

#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/KitFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qc {

namespace {

constexpr const char* kSymbol = "exclamationmark.triangle.fill";
constexpr double kSymbolPoints = 22;
constexpr double kSpacing = 6;
constexpr double kPadding = 10;
const QColor kYellow(255, 204, 0);

QString title() { return QStringLiteral("The camera's picture is black"); }
QString hint() { return QStringLiteral("Is the lens covered, its shutter closed, or the device asleep?"); }

// The filled warning triangle with its mark cut out, for a build of the symbol set without it.
void paintTriangle(QPainter& painter, const QRectF& box)
{
    // The largest square centred in the box; the other lengths are fractions of its side, so the
    // triangle keeps its proportions at any size.
    const double side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top() + side * 0.06);
    triangle.lineTo(r.right() - side * 0.02, r.bottom() - side * 0.08);
    triangle.lineTo(r.left() + side * 0.02, r.bottom() - side * 0.08);
    triangle.closeSubpath();
    QPainterPath mark;
    mark.addRoundedRect(QRectF(r.center().x() - side * 0.05, r.top() + side * 0.32, side * 0.1, side * 0.32), side * 0.05,
                        side * 0.05);
    mark.addEllipse(QPointF(r.center().x(), r.top() + side * 0.76), side * 0.06, side * 0.06);
    // The mark is cut out rather than painted, so the camera picture shows through it.
    painter.fillPath(triangle.subtracted(mark), kYellow);
}

} // namespace

QString blackPictureBannerText() { return title() + ' ' + hint(); }

void paintBlackPictureBanner(QPainter& painter, const QRectF& box, double opacity)
{
    // The preview window calls this on every repaint, also while the banner is faded out, so that
    // case ends before any text is measured.
    if (opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QFont titleFont = kitFont(12.5, QFont::DemiBold);
    const QFont hintFont = kitFont(11);
    // Measuring and drawing must use the same flags and width, or the text could wrap differently
    // from the height reserved for it.
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // The height of 1e4 is just ample room: the width alone decides where lines break.
    const QRectF titleBox = QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, inner.width(), 1e4), flags, title());
    const QRectF hintBox = QFontMetricsF(hintFont).boundingRect(QRectF(0, 0, inner.width(), 1e4), flags, hint());
    // The fallback size is 26.4 × 24.2, in which `paintTriangle` uses a square of 24.2.
    const QSizeF symbol = Icons::has(kSymbol) ? Icons::size(kSymbol, kSymbolPoints) : QSizeF(kSymbolPoints * 1.2, kSymbolPoints * 1.1);
    const double height = symbol.height() + kSpacing + titleBox.height() + kSpacing + hintBox.height();
    // A stack 100 high around a centre at y 90 starts at 40. One taller than the box sticks out
    // equally at both ends, as nothing here clips it.
    double y = inner.center().y() - height / 2;

    const QRectF symbolBox(inner.center().x() - symbol.width() / 2, y, symbol.width(), symbol.height());
    if (Icons::has(kSymbol))
        Icons::paint(painter, symbolBox, kSymbol, kSymbolPoints, QFont::Normal, kYellow);
    else
        paintTriangle(painter, symbolBox);
    y += symbol.height() + kSpacing;

    painter.setPen(QColor(255, 255, 255));
    painter.setFont(titleFont);
    painter.drawText(QRectF(inner.left(), y, inner.width(), titleBox.height()), flags, title());
    y += titleBox.height() + kSpacing;
    painter.setPen(QColor(235, 235, 245, 153)); // the secondary label colour on dark
    painter.setFont(hintFont);
    painter.drawText(QRectF(inner.left(), y, inner.width(), hintBox.height()), flags, hint());
    painter.restore();
}

} // namespace qc
