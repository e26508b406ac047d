/*
 * Works out the ways a number in digits is read aloud, each as a list of lower-case words.
 * readings filters and caches, computed collects the spelled-out styles and the digit-by-digit
 * form and drops repeats, and isPartOf searches the result for one heard word.
 */
#include "teleprompter/script/SpokenNumbers.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>

#include <QHash>

#include <algorithm>
#include <memory>

namespace qc::teleprompter::SpokenNumbers {

namespace {

// ICU's English spell-out rules: the plain cardinal, the British "and", and the year style
// ("eighty eighty", "twenty twenty-six").
QStringList spelledOut(std::int64_t value)
{
    // Built once for each thread, so no formatter is shared between threads. If the rules cannot
    // be loaded it stays null, and only digit-by-digit readings remain.
    thread_local std::unique_ptr<icu::RuleBasedNumberFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale("en_US"), status);
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    QStringList texts;
    if (!format)
        return texts;
    for (const char16_t* rules : {u"%spellout-numbering", u"%spellout-numbering-verbose", u"%spellout-numbering-year"}) {
        icu::UnicodeString out;
        icu::FieldPosition position;
        UErrorCode status = U_ZERO_ERROR;
        format->format(value, icu::UnicodeString(rules), out, position, status);
        if (U_SUCCESS(status))
            texts << QString::fromUtf16(out.getBuffer(), out.length());
    }
    return texts;
}

// Digit by digit, a zero as "oh": "four oh four", "eight oh eight oh".
QString digitByDigit(const QString& digits)
{
    // Indexed by the digit itself, so callers must pass only 0 to 9; computed checks this first.
    static const char* const names[] = {"oh", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    QStringList words;
    for (const QChar digit : digits)
        words << QString::fromLatin1(names[digit.unicode() - '0']);
    return words.join(' ');
}

std::vector<QStringList> computed(const QString& token)
{
    std::vector<QStringList> result;
    // Twelve digits fit easily in 64 bits, so the conversion below cannot overflow.
    if (token.isEmpty() || token.size() > 12 || !std::all_of(token.begin(), token.end(), [](QChar c) {
            return c >= '0' && c <= '9';
        }))
        return result;
    QStringList texts = spelledOut(token.toLongLong());
    // A code is read digit by digit; a leading zero is only ever read so.
    if (token.size() >= 3 || token.startsWith('0'))
        texts << digitByDigit(token);
    // "07" is left with "oh seven" alone, while a single "0" keeps its spelled-out form beside
    // "oh".
    if (token.size() > 1 && token.startsWith('0'))
        texts = QStringList{digitByDigit(token)};
    // Order is kept and repeats are dropped, so "5", which comes out as "five" in each style, has
    // one reading.
    for (QString text : texts) {
        text.replace('-', ' ');
        text.remove(',');
        const QStringList words = text.toLower().split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && std::find(result.begin(), result.end(), words) == result.end())
            result.push_back(words);
    }
    return result;
}

} // namespace

std::vector<QStringList> readings(const QString& token)
{
    // Turns ordinary words away before they reach the cache. A token such as "4th" passes and is
    // cached with no readings.
    if (token.isEmpty() || !token.front().isDigit())
        return {};
    thread_local QHash<QString, std::vector<QStringList>> cache;
    if (auto it = cache.constFind(token); it != cache.constEnd())
        return it.value();
    // Emptied whole once it holds more than 2000 tokens. Results are returned by value, so a
    // caller's list outlives the clearing.
    if (cache.size() > 2000)
        cache.clear();
    return cache.insert(token, computed(token)).value();
}

// "hundred" belongs to "404" and "five" does not. A token that is not a number has no readings and
// so no parts.
bool isPartOf(const QString& heard, const QString& token)
{
    if (heard == QLatin1String("and") || heard.isEmpty())
        return false;
    for (const QStringList& words : readings(token))
        if (words.contains(heard))
            return true;
    return false;
}

} // namespace qc::teleprompter::SpokenNumbers
