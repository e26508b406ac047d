/*
 * Cuts from a text each parenthesis that holds nothing but a key chord, along with the whitespace
 * before it. withoutKeys finds the parentheses, isChord splits their content at the plus signs,
 * and isKey matches each piece, case-sensitively, against a fixed pattern.
 */
#include "ui-kit/access/KeyFreeText.h"

#include <QRegularExpression>

namespace qc {

namespace {

bool isKey(const QString& part)
{
    static const QRegularExpression key(
        QStringLiteral("^(Ctrl|Shift|Alt|Meta|Super|Space|Delete|Del|Backspace|Esc|Escape|Return|Enter|Tab|Home|End|"
                       "PgUp|PgDown|Page Up|Page Down|Up|Down|Left|Right|F[0-9]{1,2}|[A-Z0-9]|[^\\sA-Za-z0-9]|"
                       "[\u2190-\u2193])$"));
    return key.match(part).hasMatch();
}

// "Ctrl+Shift+Z", "Space", "W": keys joined by "+", nothing else.
bool isChord(const QString& text)
{
    if (text.isEmpty()) return false;
    // A chord of "+" itself ("Ctrl++") keeps its last "+".
    QString rest = text;
    QStringList parts;
    while (!rest.isEmpty()) {
        // Searching from index 1 lets a plus in first place count as a key: "Ctrl++" splits into
        // "Ctrl" and "+", while "Ctrl+" leaves an empty rest and is refused.
        const qsizetype plus = rest.indexOf(QLatin1Char('+'), 1);
        if (plus < 0) {
            parts << rest;
            break;
        }
        parts << rest.left(plus);
        rest = rest.mid(plus + 1);
        if (rest.isEmpty()) return false;
    }
    // A lone digit is a number in the sentence, not a key.
    if (parts.size() == 1 && parts.front().size() == 1 && parts.front().front().isDigit()) return false;
    for (const QString& part : parts)
        if (!isKey(part)) return false;
    return true;
}

}  // namespace

QString withoutKeys(const QString& text)
{
    static const QRegularExpression parenthesis(QStringLiteral("\\s*\\(([^()]*)\\)"));
    QString out;
    qsizetype from = 0;
    for (auto it = parenthesis.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        if (!isChord(match.captured(1).trimmed())) continue;
        out += text.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
    }
    // A match ends at 2 or later, so 0 means nothing was cut, and the text goes back untrimmed.
    if (from == 0) return text;
    out += text.mid(from);
    return out.trimmed();
}

}  // namespace qc
