/*
 * Matches caption fixes to transcript words, times their replacements and lays them over a copy of
 * the transcript. Everything rests on replacedIndices, which decides which words a fix stands for:
 * replacedSpan turns its answer into times, timedFix uses that span to choose the audio given to
 * the aligner, and applying swaps the words. Fixes are timed first and applied later, so applying
 * checks stored times against the transcript it is given and estimates new ones when they don't
 * match. The searches for neighbours take the words to be in time order.
 */
#include "speech/captions/CaptionFixes.h"

#include "base/log/Log.h"
#include "model/edits/EditStore.h"
#include "speech/aligner/SpeechAligner.h"
#include "speech/pipeline/MicAudio.h"

#include <QChar>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace qc::speech {

namespace {

// The same reach widens the stretch of audio that timedFix reads around the replaced words.
constexpr double kReach = 0.3;       // how far past a fix's edges its words are looked for
// Bounds the cost, since each candidate run costs a full edit distance. A wider span falls back to
// the words chosen by time alone.
constexpr std::size_t kWidest = 80;  // words the search may span
constexpr double kLongestWindow = 19; // seconds of narration an alignment reads

double midpoint(const Word& w)
{
    return (w.start + w.end) / 2;
}

// Lower case, letters, numbers and plain spaces only.
std::u32string plain(const std::string& text)
{
    std::u32string out;
    // Works on whole code points, so a character outside the basic plane counts as one edit and
    // not two. Punctuation is dropped without leaving a space: "Don't, stop" becomes "dont stop".
    for (char32_t c : QString::fromStdString(text).toLower().toUcs4())
        if (c == U' ' || QChar::isLetterOrNumber(c))
            out.push_back(c);
    return out;
}

// Both ends are inclusive, and `to` must be a valid index.
std::u32string plainRun(const std::vector<Word>& words, std::size_t from, std::size_t to)
{
    std::string joined;
    for (std::size_t i = from; i <= to; ++i)
        joined += (i > from ? " " : "") + words[i].text;
    return plain(joined);
}

std::vector<Word> fromModel(const std::vector<TranscriptWord>& words)
{
    std::vector<Word> out;
    for (const auto& w : words)
        out.push_back({w.text, w.start, w.end});
    return out;
}

std::string twoDecimals(double v)
{
    char text[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere. It writes no
    // terminating zero, hence the string is built up to done.ptr.
    const auto done = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
    return std::string(text, done.ptr);
}

} // namespace

std::vector<std::string> fixPieces(const CaptionFix& fix)
{
    std::vector<std::string> out;
    for (const QString& piece : QString::fromStdString(fix.text).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                        Qt::SkipEmptyParts))
        out.push_back(piece.toStdString());
    return out;
}

// Keeps a single row of the edit-distance table and overwrites it once per character of `a`, so
// memory grows with `b` alone. "cat" against "cut" gives 1: two matches carry the diagonal on
// unchanged and one substitution adds 1.
int fixDistance(const std::u32string& a, const std::u32string& b)
{
    if (a.empty())
        return int(b.size());
    if (b.empty())
        return int(a.size());
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal neighbour.
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Tries three things in turn: the words whose middles lie in the fix, accepted if they already
// read as `heard`; then a search over nearby runs for the smallest edit distance; and the first
// set again whenever there is nothing to search for or the search would be too wide. The indices
// come back in ascending order, and the result may be empty.
std::vector<std::size_t> replacedIndices(const CaptionFix& fix, const std::vector<Word>& words)
{
    std::vector<std::size_t> base;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (fix.start <= midpoint(words[i]) && midpoint(words[i]) <= fix.end)
            base.push_back(i);
    if (!fix.heard || fix.heard->empty())
        return base;
    const std::u32string target = plain(*fix.heard);
    {
        std::string joined;
        for (std::size_t i : base)
            joined += (joined.empty() ? "" : " ") + words[i].text;
        // Compared in plain form, so a difference in case or punctuation alone doesn't start the
        // search.
        if (plain(joined) == target)
            return base;
    }
    std::vector<std::size_t> wide;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (fix.start - kReach <= midpoint(words[i]) && midpoint(words[i]) <= fix.end + kReach)
            wide.push_back(i);
    if (wide.empty())
        return base;
    const std::size_t lo = wide.front();
    const std::size_t hi = wide.back();
    if (hi - lo > kWidest - 1)
        return base;
    std::size_t k = 0;
    for (const QString& piece : QString::fromStdString(*fix.heard).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        (void)piece;
        ++k;
    }
    // Runs may be up to three words longer than what was heard, so a phrase now split into more
    // words can still match: two heard words allow runs of one to five.
    const std::size_t longest = k + 3;
    const std::set<std::size_t> inBase(base.begin(), base.end());
    auto shared = [&](std::size_t u, std::size_t j) {
        std::size_t n = 0;
        for (std::size_t i = u; i <= j; ++i)
            n += inBase.count(i);
        return n;
    };
    int bestDistance = std::numeric_limits<int>::max();
    std::size_t bestU = lo, bestJ = lo;
    for (std::size_t u = lo; u <= hi; ++u) {
        for (std::size_t j = u; j <= std::min(u + longest - 1, hi); ++j) {
            const int d = fixDistance(plainRun(words, u, j), target);
            // On equal distance the run sharing more words with the time-based choice wins. If
            // that ties too, the earlier start stays, then the shorter run, because the comparison
            // is strict.
            if (d < bestDistance || (d == bestDistance && shared(u, j) > shared(bestU, bestJ))) {
                bestDistance = d;
                bestU = u;
                bestJ = j;
            }
        }
    }
    std::vector<std::size_t> out;
    for (std::size_t i = bestU; i <= bestJ; ++i)
        out.push_back(i);
    return out;
}

ReplacedSpan replacedSpan(const CaptionFix& fix, const RecordingTranscript& transcript)
{
    const std::vector<Word> all = transcript.words();
    const auto p = replacedIndices(fix, all);
    ReplacedSpan r;
    // With no replaced words, the fix's own times serve as the span.
    r.from = p.empty() ? fix.start : all[p.front()].start;
    r.to = p.empty() ? fix.end : all[p.back()].end;
    if (!p.empty() && p.front() > 0) {
        r.before = all[p.front() - 1].end;
    } else {
        // Runs on without a break so that the last word before the fix wins; the loop for `after`
        // stops at its first match for the same reason.
        for (const Word& w : all)
            if (midpoint(w) < fix.start)
                r.before = w.end;
    }
    if (!p.empty() && p.back() + 1 < all.size()) {
        r.after = all[p.back() + 1].start;
    } else {
        for (const Word& w : all)
            if (midpoint(w) > fix.end) {
                r.after = w.start;
                break;
            }
    }
    return r;
}

CaptionFix timedFix(const CaptionFix& fix, const RecordingProject& project, const RecordingTranscript& heardIn)
{
    CaptionFix out = fix;
    if (fix.heard) {
        out.heard = fix.heard;
    } else {
        // No heard text yet, so it is taken from the words the fix covers by time. Storing it lets
        // later calls find the same words again even if their times have moved a little.
        const std::vector<Word> all = heardIn.words();
        std::string heard;
        for (std::size_t i : replacedIndices(fix, all))
            heard += (heard.empty() ? "" : " ") + all[i].text;
        out.heard = heard;
    }
    const std::vector<std::string> pieces = fixPieces(fix);
    // A fix without text deletes its words, so there is nothing to time.
    if (pieces.empty()) {
        out.words.reset();
        return out;
    }
    // The span is looked up with the heard text just filled in, so that it belongs to the same
    // words the returned fix will name.
    CaptionFix guided = fix;
    guided.heard = out.heard;
    const ReplacedSpan span = replacedSpan(guided, heardIn);
    // The window is padded but stops at the neighbouring words, so their sound isn't offered to
    // the aligner. For a span of 5.0 to 5.6 with neighbours ending at 4.9 and starting at 5.8, it
    // is 4.9 to 5.8 and not 4.7 to 5.9. Without an earlier word it stops at 0.
    const double lo = std::max(span.from - kReach, span.before.value_or(0.0));
    double hi = span.to + kReach;
    if (span.after && *span.after < hi)
        hi = *span.after;
    hi = std::min(hi, lo + kLongestWindow);
    if (hi - lo <= 0.05)
        return out; // too narrow to place anything: the earlier words stay

    std::optional<std::vector<Word>> placed;
    try {
        if (auto aligner = SpeechAligner::load(heardIn.language)) {
            if (auto samples = micSamples(project, lo, hi)) {
                // Both the result and the optional inside it must hold something. Any step that
                // fails leaves `placed` empty, which clears the fix's words below.
                if (auto words = aligner->place(pieces, *samples, lo); words && *words)
                    placed = std::move(**words);
            }
        }
    } catch (const std::exception& e) {
        Log::write(std::string("transcript: timing a fix failed: ") + e.what());
    }
    if (placed && !placed->empty()) {
        std::string times;
        for (const Word& w : *placed)
            times += (times.empty() ? "" : " ") + twoDecimals(w.start);
        Log::write("transcript: fix \"" + fix.text + "\" fitted to the voice at " + times);
        std::vector<TranscriptWord> words;
        for (const Word& w : *placed)
            words.push_back({w.text, w.start, w.end});
        out.words = std::move(words);
    } else {
        out.words.reset();
    }
    return out;
}

// Each fix is matched against the transcript as the earlier ones left it, so the word list is
// built anew in every round. Fixes with the same start keep the order they were given in.
RecordingTranscript applying(const RecordingTranscript& transcript, const std::vector<CaptionFix>& fixes)
{
    if (fixes.empty())
        return transcript;
    std::vector<CaptionFix> ordered = fixes;
    std::stable_sort(ordered.begin(), ordered.end(), [](const CaptionFix& a, const CaptionFix& b) { return a.start < b.start; });
    RecordingTranscript out = transcript;
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const CaptionFix& fix : ordered) {
        const std::vector<Word> all = out.words();
        const auto p = replacedIndices(fix, all);
        std::vector<Word> covered;
        for (std::size_t i : p)
            covered.push_back(all[i]);
        const double from = covered.empty() ? fix.start : covered.front().start;
        const double to = covered.empty() ? fix.end : covered.back().end;
        // Stored times must fit between these neighbours. A side without one, or a fix that
        // replaces nothing, is unbounded.
        const double low = !p.empty() && p.front() >= 1 ? all[p.front() - 1].end : -inf;
        const double high = !p.empty() && p.back() + 1 < all.size() ? all[p.back() + 1].start + 0.05 : inf;

        const std::vector<std::string> pieces = fixPieces(fix);
        std::vector<Word> fresh;
        bool stored = false;
        if (fix.words) {
            const std::vector<Word> words = fromModel(*fix.words);
            // Stored times count only while their words are exactly the fix's present text;
            // editing the text after timing makes them stale.
            bool same = words.size() == pieces.size();
            for (std::size_t i = 0; same && i < words.size(); ++i)
                same = words[i].text == pieces[i];
            const bool fits = words.empty() ? (low - 0.05 <= 0 && 0 <= high)
                                            : (words.front().start >= low - 0.05 && words.back().end <= high);
            if (same && fits) {
                fresh = words;
                stored = true;
            }
        }
        // Without usable times, the replaced span is shared out by character count, at least 1 per
        // piece. Pieces counting 5 and 2 over 1.0 to 1.7 get 1.0 to 1.5 and 1.5 to 1.7.
        if (!stored) {
            double total = 0;
            for (const auto& piece : pieces)
                total += std::max(CaptionTrack::characterCount(piece), 1);
            total = std::max(total, 1.0);
            double at = from;
            for (const auto& piece : pieces) {
                const double length = (to - from) * std::max(CaptionTrack::characterCount(piece), 1) / total;
                fresh.push_back({piece, at, at + length});
                at += length;
            }
        }

        // Segments hold their own words and `covered` holds copies, so they are matched by value
        // and not by index.
        auto holdsCovered = [&](const RecordingTranscript::Segment& s) {
            return std::any_of(s.words.begin(), s.words.end(), [&](const Word& w) {
                return std::find(covered.begin(), covered.end(), w) != covered.end();
            });
        };
        // The new words go to the first segment holding a replaced word, else the first ending at
        // or after the span's start, else the last. This must be settled before the erasure below,
        // after which no segment holds a replaced word.
        std::optional<std::size_t> target;
        for (std::size_t i = 0; i < out.segments.size() && !target; ++i)
            if (holdsCovered(out.segments[i]))
                target = i;
        for (std::size_t i = 0; i < out.segments.size() && !target; ++i)
            if (out.segments[i].end >= from)
                target = i;
        if (!target && !out.segments.empty())
            target = out.segments.size() - 1;
        // A fix may reach across sentences, so the replaced words are taken out of every segment,
        // while the new ones all go into one.
        for (auto& s : out.segments)
            std::erase_if(s.words, [&](const Word& w) { return std::find(covered.begin(), covered.end(), w) != covered.end(); });
        if (out.segments.empty()) {
            out.segments.push_back({from, to, "", {}});
            target = 0;
        }
        auto& words = out.segments[*target].words;
        words.insert(words.end(), fresh.begin(), fresh.end());
        std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.start < b.start; });
    }
    // Text and edges are derived again from the words, since the swaps above touch only the word
    // lists.
    for (auto& s : out.segments) {
        std::string text;
        for (std::size_t i = 0; i < s.words.size(); ++i)
            text += (i ? " " : "") + s.words[i].text;
        s.text = text;
        if (!s.words.empty()) {
            s.start = s.words.front().start;
            s.end = s.words.back().end;
        }
    }
    // Deletions can leave a sentence without words, and such segments are dropped.
    std::erase_if(out.segments, [](const RecordingTranscript::Segment& s) { return s.words.empty(); });
    return out;
}

std::optional<RecordingTranscript> corrected(const RecordingProject& project)
{
    auto transcript = RecordingTranscript::stored(project);
    if (!transcript)
        return std::nullopt;
    std::vector<CaptionFix> fixes;
    if (auto edits = EditStore::load(project); edits && *edits)
        fixes = (*edits)->captions.fixes;
    return applying(*transcript, fixes);
}

std::vector<std::pair<double, double>> occurrences(const std::string& phrase, const std::vector<Word>& words)
{
    // The curly apostrophe is made straight before trimming, and only the ends are trimmed, so
    // "Don’t," and "don't" compare equal.
    auto normal = [](const QString& text) {
        QString s = text.toLower();
        s.replace(QChar(0x2019), QLatin1Char('\''));
        qsizetype from = 0, to = s.size();
        while (from < to && s.at(from).isPunct())
            ++from;
        while (to > from && s.at(to - 1).isPunct())
            --to;
        return s.mid(from, to - from);
    };
    std::vector<QString> target;
    for (const QString& piece : QString::fromStdString(phrase).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                       Qt::SkipEmptyParts))
        if (QString n = normal(piece); !n.isEmpty())
            target.push_back(n);
    std::vector<std::pair<double, double>> out;
    if (target.empty() || words.size() < target.size())
        return out;
    // One form per word, even if it is empty, so that an index here is also an index into `words`.
    std::vector<QString> forms;
    for (const Word& w : words)
        forms.push_back(normal(QString::fromStdString(w.text)));
    const std::size_t n = target.size();
    for (std::size_t i = 0; i + n <= words.size();) {
        if (std::equal(target.begin(), target.end(), forms.begin() + std::ptrdiff_t(i))) {
            out.emplace_back(words[i].start, words[i + n - 1].end);
            // Skipping the whole match keeps results from overlapping: "no no" in "no no no" is
            // found once.
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

CaptionSource captionSource(const RecordingTranscript& transcript)
{
    CaptionSource source;
    for (const auto& segment : transcript.segments) {
        source.segments.emplace_back();
        for (const Word& w : segment.words)
            source.segments.back().push_back({w.text, w.start, w.end});
    }
    // Other kinds of cleanup are passed over; only the fillers' time stretches are handed on.
    for (const auto& c : transcript.cleanup())
        if (c.kind == RecordingTranscript::Cleanup::Kind::filler)
            source.fillers.emplace_back(c.start, c.end);
    return source;
}

std::optional<CaptionSource> captionSource(const RecordingProject& project, const std::vector<CaptionFix>& fixes)
{
    auto transcript = RecordingTranscript::stored(project);
    if (!transcript)
        return std::nullopt;
    return captionSource(applying(*transcript, fixes));
}

} // namespace qc::speech
