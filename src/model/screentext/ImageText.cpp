/*
 * Loads the words and lines found in a picture, checks them, and answers questions about their
 * places and text. `read` passes a file's bytes through the parser to `fromJson`, which builds a
 * value only once every word is known to name an existing line, in order. The geometry methods
 * index `lines` by a word's line without checking again, so a value filled in any other way must
 * keep the same rules. The questions change nothing and can be asked in any order.
 */
#include "model/screentext/ImageText.h"

#include "model/json/JsonFields.h"
#include "platform/files/LimitedJson.h"
#include "platform/files/ReadFile.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc {

namespace {

// The fields are read in a row and the reader is asked once at the end whether they all succeeded,
// so `line` must not be used before that check.
Result<ImageText::Line, std::string> lineFromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    ImageText::Line line;
    in.required("x", line.x);
    in.required("y", line.y);
    in.required("w", line.w);
    in.required("h", line.h);
    if (!in.ok())
        return fail(in.error());
    if (line.w < 0 || line.h < 0)
        return fail(std::string("a line has a negative size"));
    return line;
}

// Whether the line number exists cannot be told here; `fromJson` checks it once both lists are
// read.
Result<ImageText::Word, std::string> wordFromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    ImageText::Word word;
    int line = 0;
    in.required("text", word.text);
    in.required("line", line);
    in.required("x", word.x);
    in.required("w", word.w);
    if (!in.ok())
        return fail(in.error());
    if (word.w < 0)
        return fail(std::string("a word has a negative width"));
    word.line = line;
    return word;
}

// The margin above or below a line: half the gap to its neighbour when the two lie close (or
// overlap a little), so neighbouring rectangles meet; a fixed share of the height otherwise.
double margin(double gap, double h)
{
    // For a height of 0.1, a gap of 0.04 gives 0.02 and a gap of 0.1 gives the fixed 0.012. A
    // small overlap, a gap of -0.02, gives -0.01: the rectangle shrinks to meet its neighbour
    // halfway.
    return (-0.5 * h < gap && gap < 0.8 * h) ? gap / 2 : 0.12 * h;
}

} // namespace

Result<ImageText, std::string> ImageText::fromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        return fail(std::string("the screen text is not an object"));
    const auto linesIt = value.find("lines");
    const auto wordsIt = value.find("words");
    if (linesIt == value.end() || wordsIt == value.end())
        return fail(std::string("the screen text lacks its lines or its words"));
    // The detailed reason from the single line is dropped here for a general message.
    auto lines = json::readList<Line>(*linesIt, lineFromJson);
    if (!lines)
        return fail(std::string("a line of the screen text cannot be read"));
    auto words = json::readList<Word>(*wordsIt, wordFromJson);
    if (!words)
        return fail(std::string("a word of the screen text cannot be read"));
    // Equal or skipped line numbers pass, so a line may have no words: 0, 0, 2 is accepted and 0,
    // 2, 1 is refused.
    std::int64_t previous = 0;
    for (const Word& w : *words) {
        if (w.line < 0 || w.line >= std::int64_t(lines->size()))
            return fail(std::string("a word names a line that does not exist"));
        if (w.line < previous)
            return fail(std::string("the words are not in reading order"));
        previous = w.line;
    }
    // Word indices are ints everywhere they are exchanged.
    if (words->size() > std::size_t(std::numeric_limits<int>::max()))
        return fail(std::string("the screen text has too many words"));
    ImageText text;
    text.lines = std::move(*lines);
    text.words = std::move(*words);
    return text;
}

// Writes the same keys that `fromJson` requires.
nlohmann::json ImageText::toJson() const
{
    nlohmann::json l = nlohmann::json::array();
    for (const Line& line : lines)
        l.push_back({{"x", line.x}, {"y", line.y}, {"w", line.w}, {"h", line.h}});
    nlohmann::json w = nlohmann::json::array();
    for (const Word& word : words)
        w.push_back({{"text", word.text}, {"line", word.line}, {"x", word.x}, {"w", word.w}});
    return {{"lines", std::move(l)}, {"words", std::move(w)}};
}

// Each kind of failure ends as the same empty result; the reason `fromJson` gives is not passed
// on.
std::optional<ImageText> ImageText::read(const std::filesystem::path& file)
{
    auto bytes = files::readFile(file, maxFileSize);
    if (!bytes)
        return std::nullopt;
    auto parsed = parseLimitedJson(*bytes);
    if (!parsed)
        return std::nullopt;
    auto text = fromJson(*parsed);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

bool ImageText::validRange(int first, int last) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // no words, no range is valid.
    return first >= 0 && last >= first && std::size_t(last) < words.size();
}

QRectF ImageText::wordBox(int index) const
{
    if (index < 0 || std::size_t(index) >= words.size())
        return {};
    const Word& w = words[std::size_t(index)];
    const Line& l = lines[std::size_t(w.line)];
    return {w.x, l.y, w.w, l.h};
}

int ImageText::graphemeCount(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not end it early.
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    // The finder starts at 0 and stops at the end of each cluster: "ab" stops at 1 and 2, then
    // gives -1, for a count of 2. A letter with a combining accent counts once.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

std::optional<int> ImageText::wordNear(QPointF point, double aspect, double reach) const
{
    // A NaN aspect would make every distance NaN; treat it like a degenerate picture.
    const double a = std::isnan(aspect) ? 0.01 : std::max(aspect, 0.01);
    std::optional<int> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QRectF box = wordBox(int(i));
        // Each gap is 0 when the point lies within the box on that axis, so a point inside a word
        // has distance 0.
        const double dx = std::max({box.left() - point.x(), point.x() - box.right(), 0.0});
        const double dy = std::max({box.top() - point.y(), point.y() - box.bottom(), 0.0});
        // In a picture twice as wide as high, a vertical gap of 0.1 counts as 0.05.
        const double d = std::hypot(dx, dy / a);
        // Passes over boxes whose distance is not a finite number, as for a point with a NaN
        // coordinate; such a value must not become the best.
        if (!std::isfinite(d))
            continue;
        if (!best || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    if (best && bestDistance <= reach)
        return best;
    return std::nullopt;
}

int ImageText::characterCount(int first, int last) const
{
    if (!validRange(first, last))
        return 0;
    // Starts with the spaces between the words: "to be" is 1 space plus 2 and 2 letters, 5 in all.
    int count = last - first;
    for (int i = first; i <= last; ++i)
        count += graphemeCount(words[std::size_t(i)].text);
    return count;
}

std::string ImageText::string(int first, int last) const
{
    if (!validRange(first, last))
        return {};
    std::string out;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            out += ' ';
        out += words[std::size_t(i)].text;
    }
    return out;
}

// Settles first where the selection ends, as a line and an x on it, then makes one rectangle for
// each line from the first word's line to that one.
std::vector<QRectF> ImageText::selectionRects(int first, int last, std::optional<QPointF> cursor) const
{
    if (!validRange(first, last))
        return {};
    const std::int64_t l1 = words[std::size_t(first)].line;
    const std::int64_t l2 = words[std::size_t(last)].line;
    auto span = [&](std::int64_t f) {
        double start = std::numeric_limits<double>::infinity();
        double end = -std::numeric_limits<double>::infinity();
        for (int i = first; i <= last; ++i) {
            const Word& w = words[std::size_t(i)];
            if (w.line != f)
                continue;
            start = std::min(start, w.x);
            end = std::max(end, w.x + w.w);
        }
        // No word of the range lies on this line: the span gets no width, and the loop that builds
        // the rectangles drops it.
        if (start > end)
            return std::pair{lines[std::size_t(f)].x, lines[std::size_t(f)].x};
        return std::pair{start, end};
    };

    std::int64_t endLine = l2;
    double endX = words[std::size_t(last)].x + words[std::size_t(last)].w;
    if (cursor) {
        const double cx = cursor->x();
        const double cy = cursor->y();
        std::optional<std::int64_t> inBand;
        // The first line whose height range holds the cursor wins, also where two lines overlap.
        for (std::int64_t f = l1; f <= l2 && !inBand; ++f) {
            const Line& l = lines[std::size_t(f)];
            if (l.y <= cy && cy <= l.y + l.h)
                inBand = f;
        }
        if (inBand) {
            endLine = *inBand;
        } else {
            double bestGap = std::numeric_limits<double>::infinity();
            // Outside every line, the one with the nearest centre is taken. The first line stands
            // if no comparison succeeds, as with a NaN cursor height.
            endLine = l1;
            for (std::int64_t f = l1; f <= l2; ++f) {
                const Line& l = lines[std::size_t(f)];
                const double gap = std::abs(l.y + l.h / 2 - cy);
                if (gap < bestGap) {
                    bestGap = gap;
                    endLine = f;
                }
            }
        }
        // Characters are taken as equally wide within a word: its stops divide it evenly.
        std::optional<double> nearest;
        double nearestGap = std::numeric_limits<double>::infinity();
        for (int i = first; i <= last; ++i) {
            const Word& w = words[std::size_t(i)];
            if (w.line != endLine)
                continue;
            // At least 1, so a word with empty text still has its two edges as stops and the
            // division is sound.
            const int n = std::max(graphemeCount(w.text), 1);
            for (int k = 0; k <= n; ++k) {
                // A word of 4 characters at 0.2 with width 0.08 has stops at 0.20, 0.22, 0.24,
                // 0.26 and 0.28; a cursor at 0.235 picks 0.24.
                const double stop = w.x + k * w.w / n;
                const double gap = std::abs(stop - cx);
                if (!nearest || gap < nearestGap) {
                    nearest = stop;
                    nearestGap = gap;
                }
            }
        }
        endX = nearest ? *nearest : span(endLine).second;
        // A cursor at or before the start of the first word selects nothing; the small tolerance
        // keeps rounding from leaving a sliver.
        if (endLine == l1 && !(endX > words[std::size_t(first)].x + 0.000001))
            return {};
    }

    std::vector<QRectF> rects;
    for (std::int64_t f = l1; f <= endLine; ++f) {
        const Line& line = lines[std::size_t(f)];
        const double h = line.h;
        // Only neighbours inside the selection are looked at, so the outer edges of the first and
        // last rectangles use the fixed share, and the lookups of the line before and after stay
        // within the list.
        const double top = f > l1 ? margin(line.y - (lines[std::size_t(f - 1)].y + lines[std::size_t(f - 1)].h), h) : 0.12 * h;
        const double bottom = f < endLine ? margin(lines[std::size_t(f + 1)].y - (line.y + h), h) : 0.12 * h;
        const auto [spanStart, spanEnd] = span(f);
        // The first line starts at the first selected word and the last one stops at `endX`; lines
        // between cover all their selected words.
        const double left = f == l1 ? words[std::size_t(first)].x : spanStart;
        const double right = f == endLine ? endX : spanEnd;
        if (left < right)
            rects.emplace_back(left, line.y - top, right - left, h + top + bottom);
    }
    return rects;
}

} // namespace qc
