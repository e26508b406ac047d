/*
 * Normalises a spoken word and looks it up in a fixed English or French list. isScreenWord
 * compares exactly, so a word has to go through normalisedWord first, or "Here," won't match
 * "here".
 */
#include "agent/insight/NarrationWords.h"

#include <QList>
#include <QString>

#include <set>

namespace qc::agent {

std::string normalisedWord(std::string_view text)
{
    const QString lower = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    // Whole code points rather than UTF-16 units, so a punctuation mark stored as a surrogate pair
    // is tested as one character.
    const QList<uint> chars = lower.toUcs4();
    qsizetype first = 0;
    qsizetype last = chars.size();
    // Marks inside a word stay, as in "l'écran"; a word of punctuation alone ends with first ==
    // last and gives an empty string.
    while (first < last && QChar::isPunct(char32_t(chars[first])))
        ++first;
    while (last > first && QChar::isPunct(char32_t(chars[last - 1])))
        --last;
    const QString trimmed = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + first), last - first);
    return trimmed.normalized(QString::NormalizationForm_C).toStdString();
}

bool isScreenWord(std::string_view word, std::string_view language)
{
    static const std::set<std::string, std::less<>> english{
        "here", "this", "these", "click", "button", "screen", "page", "field", "menu", "link", "tab", "type", "select",
    };
    static const std::set<std::string, std::less<>> french{
        "ici",    "ceci",   "cela",  "\u00e7a",   "voici", "voil\u00e0", "cliquer", "cliquez",
        "clique", "bouton", "\u00e9cran", "page", "champ", "menu",       "lien",    "l\u00e0",
    };
    return (language == "fr" ? french : english).contains(word);
}

} // namespace qc::agent
