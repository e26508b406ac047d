/*
 * Reduces transcript words to comparable keys and uses them to tell real speech from fillers in a
 * time range. wordsSaid flattens the segments and drops every word whose key is in the language's
 * filler set. speechEnd builds on that list: with nothing said it has no answer, otherwise it asks
 * the voice test or, without one, estimates from the last word's length.
 */
#include "speech/transcript/RecordingTranscript.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <map>

namespace qc::speech {

namespace {

bool punctuationOrSymbol(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

// Trims punctuation and symbols from the two ends only, so "(Don't," becomes "don't" with its
// apostrophe kept. Text made of punctuation alone gives an empty key. Working on whole code points
// keeps symbols beyond 16 bits from being tested as two halves.
std::string RecordingTranscript::wordKey(std::string_view text)
{
    const QList<uint> chars = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toUcs4();
    qsizetype a = 0;
    qsizetype b = chars.size();
    while (a < b && punctuationOrSymbol(chars[a]))
        ++a;
    while (b > a && punctuationOrSymbol(chars[b - 1]))
        --b;
    const QString key = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + a), b - a);
    return key.toStdString();
}

const std::set<std::string>& RecordingTranscript::fillers(std::string_view language)
{
    // std::less<> lets find take the string_view without building a string. A language with no
    // entry gets the English set.
    static const std::map<std::string, std::set<std::string>, std::less<>> table{
        {"en", {"um", "umm", "uh", "uhh", "uhm", "erm", "er", "ah", "hmm", "mm", "mhm"}},
        {"fr", {"euh", "heu", "euhm", "hum", "bah", "ben", "hmm", "mm"}},
    };
    auto it = table.find(language);
    return it != table.end() ? it->second : table.find("en")->second;
}

std::vector<RecordingTranscript::Word> RecordingTranscript::words() const
{
    std::vector<Word> out;
    for (const Segment& s : segments)
        out.insert(out.end(), s.words.begin(), s.words.end());
    return out;
}

std::vector<RecordingTranscript::Word> RecordingTranscript::wordsSaid(double from, double to) const
{
    const auto& fill = fillers(language);
    std::vector<Word> out;
    for (const Segment& s : segments)
        for (const Word& w : s.words)
            if (w.start < to && from < w.end && !fill.contains(wordKey(w.text)))
                out.push_back(w);
    return out;
}

std::optional<double> RecordingTranscript::speechEnd(double from, double to, const SpeakingTest& speaking) const
{
    const std::vector<Word> said = wordsSaid(from, to);
    if (said.empty())
        return std::nullopt;
    if (!speaking) {
        const Word& last = said.back();
        double span = last.end - last.start;
        if (span <= 0.2)
            span = 0.2;
        const double characters = double(QString::fromUtf8(last.text.data(), qsizetype(last.text.size())).toUcs4().size());
        // A word's stretch may run on into silence, so its length is capped by its text: "hello"
        // starting at 10 s and ending at 12 s gives 0.35 + 0.07 * 5 = 0.7, hence 10.7 s.
        const double expected = 0.35 + 0.07 * characters;
        return std::min(to, last.start + std::min(expected, span));
    }
    // Walk back from the end on a 0.02 s grid to the last moment whose preceding 0.1 s holds voice.
    for (int k = 0;; ++k) {
        const double t = to - 0.02 * k;
        if (!(from < t))
            return std::nullopt;
        if (speaking(t - 0.1, t)) {
            // Voice found before the first counted word starts is not that speech, so there is no
            // end to report.
            const bool afterFirst = std::any_of(said.begin(), said.end(), [t](const Word& w) { return w.start <= t; });
            return afterFirst ? std::optional<double>(t) : std::nullopt;
        }
    }
}

} // namespace qc::speech
