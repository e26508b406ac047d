/*
 * Shows plain text wrapped to the widget's width, up to a set number of lines. One routine breaks
 * the text into lines, and both the height reported to the layout and the painting call it with
 * their width, so they agree on the line count. Nothing is cached: each call lays the text out
 * again.
 */
#include "ui-kit/common/LimitedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

// Upper bound of the minimum width; a text narrower than this asks for its own width instead.
constexpr int kNarrowest = 40;

}  // namespace

LimitedText::LimitedText(const QString& text, QFont font, QColor colour, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), font_(std::move(font)), colour_(colour), maxLines_(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

QStringList LimitedText::linesFor(double width) const
{
    QStringList lines;
    if (text_.isEmpty()) return lines;
    QTextLayout layout(text_, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the line's start and length are read, because this is what
        // makes it break.
        line.setLineWidth(width);
        // With maxLines_ at 3, two lines are wrapped normally and the third gets the remaining
        // text; with 1, this applies to the first line at once.
        if (lines.size() == maxLines_ - 1) {
            // The last line allowed takes whatever is left, cut with an ellipsis when it does not fit.
            const QString rest = text_.mid(line.textStart()).simplified();
            lines.push_back(QFontMetricsF(font_).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.push_back(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize LimitedText::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    // Asks for the whole text on one line; heightForWidth gives the taller size when the layout
    // offers less width.
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 1, int(std::ceil(metrics.height()))};
}

QSize LimitedText::minimumSizeHint() const
{
    return {std::min(kNarrowest, sizeHint().width()), int(std::ceil(QFontMetricsF(font_).height()))};
}

int LimitedText::heightForWidth(int width) const
{
    const QFontMetricsF metrics(font_);
    const auto count = std::max<qsizetype>(1, linesFor(width).size());
    // Line spacing counts between lines, not after the last: 3 lines with spacing 20 and height 18
    // need 58. Empty text still takes one line.
    return int(std::ceil(metrics.lineSpacing() * double(count - 1) + metrics.height()));
}

void LimitedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font_);
    p.setPen(colour_);
    const QFontMetricsF metrics(font_);
    const QStringList lines = linesFor(width());
    const double total = metrics.lineSpacing() * double(std::max<qsizetype>(1, lines.size()) - 1) + metrics.height();
    // Centres the block; in a widget too low for it, y is negative and the text runs over equally
    // at top and bottom.
    double y = (height() - total) / 2;
    for (const QString& line : lines) {
        p.drawText(QRectF(0, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
}

}  // namespace qc
