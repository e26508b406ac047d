/*
 * Turns transcript words into timed caption phrases and finds the one on screen at a given moment.
 * The constructor first filters the words and moves them to output time, then groups them, and
 * last adjusts the phrase ends, which needs the following phrase's start. Lookups rely on the
 * phrases being in time order.
 */
#include "model/captions/CaptionTrack.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace qc {

namespace {

// Times here are seconds of output, since gaps are measured after the words have been mapped.
constexpr double kLongestGap = 0.7;
constexpr int kLongestLine = 38;
constexpr double kLinger = 0.4;
constexpr double kShortestPause = 0.6;

bool endsSentence(const std::string& text)
{
    return !text.empty() && (text.back() == '.' || text.back() == '?' || text.back() == '!');
}

} // namespace

// Counts what a reader sees as characters: a letter with a separate combining accent is one, where
// bytes or code units would give more.
int CaptionTrack::characterCount(const std::string& text)
{
    const QString s = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

CaptionTrack::CaptionTrack(const CaptionSource& source, const std::function<double(double)>& toOutput,
                           const std::function<bool(double)>& isShown, int maxWords,
                           const std::function<std::optional<WordStyle>(double, double)>& style)
{
    std::vector<Word> kept;
    std::vector<int> counts;
    std::vector<bool> segmentEnd;
    for (const auto& segment : source.segments) {
        const std::size_t before = kept.size();
        for (const TranscriptWord& w : segment) {
            if (!isShown(w.start))
                continue;
            // The midpoint decides, in source time: a word from 2.0 to 2.4 is dropped by a filler
            // range from 2.1 to 2.5. Ranges may be given in either order.
            const double mid = (w.start + w.end) / 2;
            const bool filler = std::any_of(source.fillers.begin(), source.fillers.end(), [&](const auto& r) {
                return std::min(r.first, r.second) <= mid && mid <= std::max(r.first, r.second);
            });
            if (filler)
                continue;
            // A word whose end lies before its start is treated as having no length.
            kept.push_back({w.text, toOutput(w.start), toOutput(std::max(w.start, w.end)),
                            style ? style(w.start, w.end) : std::nullopt});
            counts.push_back(characterCount(w.text));
            segmentEnd.push_back(false);
        }
        // The mark goes on the last word kept, as the segment's own last word may have been
        // filtered out. A segment with no words left must not mark the one before it.
        if (kept.size() > before)
            segmentEnd.back() = true;
    }

    const std::size_t most = std::size_t(std::max(maxWords, 1));
    std::vector<Word> current;
    int currentChars = 0;
    auto close = [&] {
        if (current.empty())
            return;
        Phrase p;
        p.start = current.front().start;
        p.end = current.back().end + kLinger;
        p.words = std::move(current);
        phrases.push_back(std::move(p));
        current.clear();
        currentChars = 0;
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Word& w = kept[i];
        if (!current.empty()) {
            const bool gap = w.start - current.back().end > kLongestGap;
            // The count of words so far stands for the spaces: three words of 32 characters plus a
            // fourth of 4 make 39, so the fourth starts a new phrase. A single overlong word still
            // gets a phrase of its own.
            const int length = currentChars + int(current.size()) + counts[i];
            if (gap || length > kLongestLine || current.size() >= most)
                close();
        }
        current.push_back(w);
        currentChars += counts[i];
        if (segmentEnd[i] || endsSentence(w.text))
            close();
    }
    close();

    // Short pauses are closed so captions don't flicker. A phrase ending at 5.4 is held to 5.9 if
    // the next starts then, and cut to 5.2 if the next starts there.
    for (std::size_t i = 0; i + 1 < phrases.size(); ++i)
        if (phrases[i + 1].start - phrases[i].end < kShortestPause)
            phrases[i].end = phrases[i + 1].start;
}

std::optional<std::pair<int, const CaptionTrack::Phrase*>> CaptionTrack::phrase(double t) const
{
    // The search runs from the back, so the latest phrase begun by t decides. The end is
    // exclusive: where two phrases touch, the later one shows.
    for (std::size_t k = phrases.size(); k-- > 0;) {
        if (phrases[k].start <= t) {
            if (t < phrases[k].end)
                return std::pair<int, const Phrase*>{int(k), &phrases[k]};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace qc
