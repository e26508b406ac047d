/*
 * Keeps Qt from reinterpreting text, either by escaping the string for tooltips and titles or by
 * fixing the format of a label.
 */
#include "ui-kit/common/PlainText.h"

#include <QLabel>

namespace qc {

// Escaping comes before the newline replacement; the other way round, the inserted break tags
// would be escaped too and show as text.
QString plainToolTip(const QString& text)
{
    if (text.isEmpty()) return {};
    // Qt guesses whether a tooltip is markup; wrapping escaped text in <qt> settles the guess.
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
           QStringLiteral("</qt>");
}

QString escapeMnemonic(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace qc
