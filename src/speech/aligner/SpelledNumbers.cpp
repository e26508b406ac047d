/*
 * Turns a written word into the model columns of the letters heard when it is spoken. letters()
 * trims and splits the word, passes each part through spelledNumber, then looks up the characters
 * in the vocabulary built by the constructor. Spaces in spelled numbers are harmless, because
 * letters() keeps only letters and apostrophes. The result may be empty, which leaves the word for
 * the aligner to spread between its neighbours.
 */
#include "speech/aligner/SpeechAligner.h"

#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <set>

namespace qc::speech {

namespace {

constexpr std::array<const char*, 20> englishUnits{"zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
    "eighteen", "nineteen"};
// Entries 10 to 19 also finish the seventies and nineties, which French counts on from sixty and
// eighty.
constexpr std::array<const char*, 20> frenchUnits{"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept",
    "huit", "neuf", "dix", "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix sept", "dix huit", "dix neuf"};
constexpr std::array<const char*, 10> englishTens{"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy",
    "eighty", "ninety"};
// Sixty and eighty appear twice for that reason. The first two entries are fillers, as values up
// to 19 come from the units.
constexpr std::array<const char*, 10> frenchTens{"", "", "vingt", "trente", "quarante", "cinquante", "soixante",
    "soixante", "quatre vingt", "quatre vingt"};

// Decomposes letters into base and accent, drops the accents and recomposes: "é" becomes "e".
QString foldedDiacritics(const QString& text)
{
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.normalized(QString::NormalizationForm_C);
}

// Changes the last word alone: "twenty one" becomes "twenty first", and "twenty" becomes
// "twentieth".
std::string englishOrdinal(const std::string& spelled)
{
    const auto space = spelled.rfind(' ');
    const std::string head = space == std::string::npos ? "" : spelled.substr(0, space + 1);
    std::string last = space == std::string::npos ? spelled : spelled.substr(space + 1);
    static const std::map<std::string, std::string> irregular{{"one", "first"}, {"two", "second"}, {"three", "third"},
        {"five", "fifth"}, {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
    if (auto it = irregular.find(last); it != irregular.end())
        last = it->second;
    else if (!last.empty() && last.back() == 'y')
        last = last.substr(0, last.size() - 1) + "ieth";
    else
        last += "th";
    return head + last;
}

} // namespace

std::optional<std::string> SpeechAligner::spelledNumber(const std::string& word, const std::string& language)
{
    const QString text = QString::fromStdString(word);
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    bool ok = false;
    const int v = digits > 0 ? text.left(digits).toInt(&ok) : 0;
    // No leading digits, a number too large for int or one above 99. With a digit somewhere, as in
    // "2024" or "b2", the answer is an empty string; without one, none tells the caller to use the
    // word itself.
    if (digits == 0 || !ok || v > 99) {
        for (QChar c : text)
            if (c.isNumber())
                return std::string();
        return std::nullopt;
    }
    static const std::set<QString> ordinals{"st", "nd", "rd", "th", "e", "er", "re", "eme", "ème"};
    // Another suffix is ignored, so "3rd" gives "third" but "5kg" gives "five".
    const bool ordinal = ordinals.contains(text.mid(digits).toLower());
    const int t = v / 10;
    const int u = v % 10;
    if (language == "fr") {
        QString spelled;
        if (v <= 19)
            spelled = QString::fromUtf8(frenchUnits[v]);
        else if (t == 7 || t == 9)
            spelled = QString::fromUtf8(frenchTens[t]) + " " + QString::fromUtf8(frenchUnits[10 + u]);
        else if (u == 0)
            spelled = QString::fromUtf8(frenchTens[t]);
        else
            spelled = QString::fromUtf8(frenchTens[t]) + " " + QString::fromUtf8(frenchUnits[u]);
        if (ordinal)
            spelled = v == 1 ? QStringLiteral("premier") : spelled + QString::fromUtf8("ième");
        // Accents are folded here, so French numbers come back in plain letters whatever the
        // vocabulary holds.
        return foldedDiacritics(spelled).toStdString();
    }
    std::string spelled = v <= 19 ? englishUnits[v] : (u == 0 ? std::string(englishTens[t]) : std::string(englishTens[t]) + " " + englishUnits[u]);
    return ordinal ? englishOrdinal(spelled) : spelled;
}

std::vector<int> SpeechAligner::letters(const std::string& word) const
{
    const bool french = language_ == "fr";
    QList<uint> chars = QString::fromStdString(word).toLower().toUcs4();
    auto trimmable = [](uint c) {
        const auto cat = QChar::category(char32_t(c));
        return (cat >= QChar::Punctuation_Connector && cat <= QChar::Punctuation_Other)
            || (cat >= QChar::Symbol_Math && cat <= QChar::Symbol_Other);
    };
    // Trimming comes before the replacements below, so a closing full stop is dropped while an
    // inner one is spoken: "node.js." becomes "node dot js".
    qsizetype a = 0;
    qsizetype b = chars.size();
    while (a < b && trimmable(chars[a]))
        ++a;
    while (b > a && trimmable(chars[b - 1]))
        --b;
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + a), b - a);
    text.replace(".", french ? " point " : " dot ");
    text.replace("@", french ? " arobase " : " at ");
    text.replace(QChar(0x2019), "'");

    std::vector<int> out;
    auto addCharacter = [&](char32_t c) {
        char32_t key = c;
        if (uppercase_) {
            const QString upper = QString::fromUcs4(&c, 1).toUpper();
            const QList<uint> u = upper.toUcs4();
            // Some letters have a longer capital form, as "ß" becomes "SS"; these keep their
            // original character for the lookup.
            if (u.size() == 1)
                key = char32_t(u[0]);
        }
        if (auto it = vocab_.find(key); it != vocab_.end()) {
            out.push_back(it->second);
            return;
        }
        // An accented letter with its own column was matched above; otherwise its base letter is
        // tried, and a character with no column adds nothing.
        for (uint folded : foldedDiacritics(QString::fromUcs4(&key, 1)).toUcs4())
            if (auto it = vocab_.find(char32_t(folded)); it != vocab_.end())
                out.push_back(it->second);
    };

    QString part;
    auto flush = [&] {
        if (part.isEmpty())
            return;
        const auto spelled = spelledNumber(part.toStdString(), language_);
        // An empty spelling replaces the part too, so a number that can't be spelled adds no
        // letters.
        const QString letters = spelled ? QString::fromStdString(*spelled) : part;
        for (uint c : letters.toUcs4())
            if (QChar::isLetter(char32_t(c)) || c == '\'')
                addCharacter(char32_t(c));
        part.clear();
    };
    // Any other character ends a part, so "2-3" is spelled as two separate numbers.
    for (uint c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(char32_t(c)) || c == '\'')
            part += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        else
            flush();
    }
    // The last part has no separator after it to flush it.
    flush();
    return out;
}

} // namespace qc::speech
