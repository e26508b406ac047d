/*
 * Replaces stretches of English in a transcript's segments with the words a second, French word
 * list has for the same time. Each word is flagged as English or not, nearby flags are joined into
 * runs, and for each run the French words whose middle falls in its time window are picked. Words
 * that repeat the run's neighbours are trimmed off, and the swap is made only if it leaves fewer
 * English words. The result holds every segment, mended or not, and the replaced and new text of
 * each swap.
 */
#include "speech/transcript/FrenchRepair.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <set>

namespace qc::speech::french {

namespace {

// Entries must be lower case with a straight apostrophe, as the lookup key is. A listed word is
// flagged without asking the dictionaries, even one that French shares, such as "but".
const std::set<QString>& englishOnly()
{
    static const std::set<QString> words{"i", "i've", "i'm", "i'll", "i'd", "it", "it's", "is", "isn't", "the", "of",
        "to", "and", "you", "you're", "we", "we're", "with", "that", "that's", "this", "these", "those", "have", "has",
        "was", "were", "are", "be", "been", "would", "could", "should", "will", "their", "there", "they", "they're",
        "them", "my", "your", "what", "which", "who", "he", "she", "his", "her", "our", "at", "in", "for", "but",
        "not", "so", "do", "does", "don't", "didn't", "can't", "just", "very", "from", "about", "how", "when"};
    return words;
}

bool punctuation(QChar c)
{
    // Relies on QChar's punctuation categories standing next to each other in the enum.
    return c.category() >= QChar::Punctuation_Connector && c.category() <= QChar::Punctuation_Other;
}

QString trimmed(QString text, bool keepApostropheAndHyphen)
{
    auto trimmable = [&](QChar c) { return punctuation(c) && !(keepApostropheAndHyphen && (c == '\'' || c == '-')); };
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && trimmable(text[a]))
        ++a;
    while (b > a && trimmable(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

// `last` is included, unlike the count that `texts` takes. Both stop at the end of the list, so a
// range that runs past it is shortened.
std::string joinedWords(const Words& words, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t i = first; i <= last && i < words.size(); ++i)
        out += (i > first ? " " : "") + words[i].text;
    return out;
}

std::vector<std::string> texts(const Words& words, std::size_t first, std::size_t count)
{
    std::vector<std::string> out;
    for (std::size_t i = first; i < first + count && i < words.size(); ++i)
        out.push_back(words[i].text);
    return out;
}

} // namespace

std::vector<bool> englishFlags(const Words& words, const Spelling& spelling)
{
    const bool spells = spelling.hasLanguage("fr") && spelling.hasLanguage("en");
    std::vector<bool> out;
    out.reserve(words.size());
    for (const auto& word : words) {
        QString text = QString::fromStdString(word.text);
        text.replace(QChar(0x2019), '\'');
        const QString key = trimmed(text, true).toLower();
        // Single letters are settled here, before the dictionaries can judge them: only "i" is
        // English.
        if (key.toUcs4().size() == 1) {
            out.push_back(key == "i");
            continue;
        }
        bool english = englishOnly().contains(key);
        if (!english && key.toUcs4().size() >= 3)
            for (const char* ending : {"'s", "'ve", "'re", "'ll", "n't", "'m"})
                english = english || key.endsWith(QLatin1String(ending));
        // Without both dictionaries the list and the endings decide alone. A word with an
        // apostrophe or hyphen is not looked up, and one that is correct in both languages stays
        // French.
        if (!english && spells && std::all_of(key.begin(), key.end(), [](QChar c) { return c.isLetter(); })) {
            const std::string word = key.toStdString();
            english = spelling.isCorrect(word, "en") && !spelling.isCorrect(word, "fr");
        }
        out.push_back(english);
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> englishRuns(const std::vector<bool>& flags)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::vector<std::size_t> run;
    auto close = [&] {
        if (run.size() >= 2)
            out.emplace_back(run.front(), run.back());
        run.clear();
    };
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i])
            continue;
        // Up to four unflagged words may lie inside a run. Flags at 2, 7 and 13 give the run 2 to
        // 7, as 7 - 2 is 5; 13 - 7 is 6, so 13 starts a new run and, being alone, is dropped.
        if (!run.empty() && i - run.back() > 5)
            close();
        run.push_back(i);
    }
    close();
    return out;
}

// Counts the words that `b` repeats from `a`, ignoring case and outer punctuation: the start of
// `b` against the end of `a`, or with `atEnd` the end of `b` against the start of `a`. The longest
// match wins. Without `atEnd`, "et puis on" and "puis on va" give 2.
std::size_t overlap(const std::vector<std::string>& a, const std::vector<std::string>& b, bool atEnd)
{
    auto normal = [](const std::vector<std::string>& list) {
        std::vector<QString> out;
        for (const auto& t : list)
            out.push_back(trimmed(QString::fromStdString(t).toLower(), false));
        return out;
    };
    const auto A = normal(a);
    const auto B = normal(b);
    for (std::size_t k = std::min(A.size(), B.size()); k >= 1; --k) {
        const bool match = atEnd ? std::equal(B.end() - std::ptrdiff_t(k), B.end(), A.begin())
                                 : std::equal(B.begin(), B.begin() + std::ptrdiff_t(k), A.end() - std::ptrdiff_t(k));
        if (match)
            return k;
    }
    return 0;
}

Repair repairedFrench(const std::vector<RecordingTranscript::Segment>& segments, const Words& french,
                      const Spelling& spelling)
{
    Repair out;
    const auto frenchFlags = englishFlags(french, spelling);
    for (const auto& segment : segments) {
        Words W = segment.words;
        const auto F = englishFlags(segment.words, spelling);
        auto runs = englishRuns(F);
        // Last run first: a swap can change the number of words, and `lo` and `hi` of the runs
        // still to come index the original words, so everything before the current run must be
        // untouched. `out.changes` therefore lists a segment's swaps from back to front.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            const auto [lo, hi] = *run;
            // The window reaches 0.15 s beyond the run but not into a neighbour. A run starting at
            // 4.0 after a word that ends at 3.95 gets a window from 3.95, not 3.85.
            const double windowStart = std::max(lo > 0 ? W[lo - 1].end : -1.0, W[lo].start - 0.15);
            double windowEnd = W[hi].end + 0.15;
            if (hi + 1 < W.size())
                windowEnd = std::min(windowEnd, W[hi + 1].start);
            std::vector<std::size_t> candidates;
            for (std::size_t i = 0; i < french.size(); ++i) {
                const double mid = (french[i].start + french[i].end) / 2;
                if (mid >= windowStart && mid <= windowEnd)
                    candidates.push_back(i);
            }
            Words picked;
            for (std::size_t i : candidates)
                picked.push_back(french[i]);
            const std::size_t beforeCount = std::min<std::size_t>(12, lo);
            const std::size_t k1 = overlap(texts(W, lo - beforeCount, beforeCount), texts(picked, 0, picked.size()), false);
            // `candidates` and `picked` are trimmed alike, since the indexes are needed below to
            // look up the French words' flags. The second overlap is taken after this trim, so no
            // word is removed twice.
            candidates.erase(candidates.begin(), candidates.begin() + std::ptrdiff_t(k1));
            picked.erase(picked.begin(), picked.begin() + std::ptrdiff_t(k1));
            const std::size_t k2 = overlap(texts(W, hi + 1, 12), texts(picked, 0, picked.size()), true);
            candidates.erase(candidates.end() - std::ptrdiff_t(k2), candidates.end());
            picked.erase(picked.end() - std::ptrdiff_t(k2), picked.end());

            const auto englishInCandidates = std::count_if(candidates.begin(), candidates.end(), [&](std::size_t i) { return frenchFlags[i]; });
            const auto englishInRun = std::count(F.begin() + std::ptrdiff_t(lo), F.begin() + std::ptrdiff_t(hi) + 1, true);
            // The division rounds down: a run of eight words needs at least two picked, a run of
            // two needs none.
            if (englishInCandidates < englishInRun && picked.size() >= (hi - lo + 1) / 3) {
                out.changes.emplace_back(joinedWords(W, lo, hi), joinedWords(picked, 0, picked.size() ? picked.size() - 1 : 0));
                W.erase(W.begin() + std::ptrdiff_t(lo), W.begin() + std::ptrdiff_t(hi) + 1);
                W.insert(W.begin() + std::ptrdiff_t(lo), picked.begin(), picked.end());
            }
        }
        RecordingTranscript::Segment mended = segment;
        // An unchanged segment keeps its own text instead of one rejoined from its words.
        const bool changed = W.size() != segment.words.size()
            || !std::equal(W.begin(), W.end(), segment.words.begin(), [](const auto& a, const auto& b) { return a.text == b.text; });
        if (changed) {
            mended.words = W;
            mended.text = W.empty() ? std::string() : joinedWords(W, 0, W.size() - 1);
        }
        out.segments.push_back(std::move(mended));
    }
    return out;
}

} // namespace qc::speech::french
