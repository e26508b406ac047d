#include "teleprompter/panel/StatusLine.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace qc::teleprompter {

namespace {

const QString hintSeparator = QString::fromUtf8(" \u00b7 ");

double widest(const QFontMetricsF& metrics, const QStringList& lines)
{
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

// The text broken at word boundaries into lines of at most `width`; a word longer than the
// line is broken inside. With `maxLines`, the last line allowed holds the rest, elided.
QStringList wrap(const QString& text, const QFont& font, double width, int maxLines)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (int(lines.size()) == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

QFont StatusLine::font(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

StatusLine::Layout StatusLine::layout(const Content& content, const QFont& font, double panelWidth,
                                      double panelHeight)
{
    const QFontMetricsF metrics(font);
    Layout result;
    result.lineHeight = metrics.lineSpacing();
    const double iconRoom = content.icon.isEmpty() ? 0 : iconSize + iconGap;
    const double room = std::max(1.0, panelWidth - 2 * padding - iconRoom);
    QStringList statusLines;
    if (content.isError) {
        // Two lines of 380 points, or of the whole row when the sentence needs more to be read
        // whole: an error is worth more than the hint beside it.
        statusLines = wrap(content.status, font, std::min(room, errorWidth), std::numeric_limits<int>::max());
        if (int(statusLines.size()) > errorLines)
            statusLines = wrap(content.status, font, room, errorLines);
    } else if (!content.status.isEmpty()) {
        statusLines = wrap(content.status, font, room, std::numeric_limits<int>::max());
    }
    const double statusWidth = widest(metrics, statusLines);
    const double statusBlock = iconRoom + statusWidth;

    // The hint: its leading pieces that fit whole beside the status.
    const double hintRoom = panelWidth - 2 * padding - statusBlock - (statusBlock > 0 ? gap : 0);
    QString hint;
    for (const QString& piece : content.hint.split(hintSeparator, Qt::SkipEmptyParts)) {
        const QString longer = hint.isEmpty() ? piece : hint + hintSeparator + piece;
        if (metrics.horizontalAdvance(longer) > hintRoom)
            break;
        hint = longer;
    }
    if (!hint.isEmpty())
        result.hint.lines << hint;

    // Laid out from the right edge; every item centred on the row's middle.
    const double rowHeight = std::max<double>(1, double(statusLines.size())) * result.lineHeight;
    const double middle = panelHeight - bottomPadding - rowHeight / 2;
    double right = panelWidth - padding;
    if (!hint.isEmpty()) {
        const double width = metrics.horizontalAdvance(hint);
        result.hint.box = QRectF(right - width, middle - result.lineHeight / 2, width, result.lineHeight);
        right -= width + gap;
    }
    const double statusHeight = double(statusLines.size()) * result.lineHeight;
    result.status.lines = statusLines;
    result.status.box = QRectF(right - statusWidth, middle - statusHeight / 2, statusWidth, statusHeight);
    if (!content.icon.isEmpty())
        result.iconBox = QRectF(right - statusWidth - iconGap - iconSize, middle - iconSize / 2, iconSize, iconSize);
    return result;
}

} // namespace qc::teleprompter
