/*
 * Turns highlighted word ranges into a made-up pointer track. The constructor filters and sorts
 * the ranges, splits each into one run per line, and for each run appends an eased move, a press,
 * a ramped drag and a release. The running clock `t` and the point `previous` carry from one run
 * to the next, so the order of these steps matters. The finished samples, presses and releases
 * then replace those of a copy of the base track.
 */
#include "model/screentext/HighlightScript.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

// A timing value as the performance uses it: negative or not a number counts as 0, huge values
// as the longest supported.
double tamed(double seconds)
{
    // The comparison is negated so that NaN, which compares false with everything, lands here too.
    if (!(seconds > 0))
        return 0;
    return std::min(seconds, HighlightScript::longestTiming);
}

int steps(double seconds)
{
    // A 0.5 s move gets 60 steps; a 600 s drag would need 72000 and is held to 7200. Callers pass
    // at most 600 seconds, so the conversion to int cannot overflow, and the lower bound of 2
    // keeps the loops' divisor above zero.
    return std::clamp(int(std::floor(seconds * HighlightScript::sampleRate)), 2, HighlightScript::mostSteps);
}

// Cubic ease-in-out.
double ease(double s)
{
    s = std::clamp(s, 0.0, 1.0);
    return s < 0.5 ? 4 * s * s * s : 1 - std::pow(2 - 2 * s, 3) / 2;
}

// Constant acceleration over the first and last fifth of a drag, constant speed between.
double ramp(double s)
{
    s = std::clamp(s, 0.0, 1.0);
    // The three pieces join in value and in speed: both formulas give 0.125 at 0.2 and 0.875 at
    // 0.8, where the slope is 1.25 on either side.
    if (s < 0.2)
        return 3.125 * s * s;
    if (s <= 0.8)
        return 1.25 * (s - 0.1);
    return 1 - 3.125 * (1 - s) * (1 - s);
}

struct Point {
    double x = 0;
    double y = 0;
};

Point lerp(Point a, Point b, double f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

} // namespace

HighlightScript::HighlightScript(const ImageText& text, const std::vector<TextHighlight>& highlights,
                                 const HighlightSettings& settings, const CursorTrack& base)
{
    const auto wordCount = std::int64_t(text.words.size());
    std::vector<TextHighlight> kept;
    for (const TextHighlight& h : highlights)
        if (h.first >= 0 && h.first <= h.last && h.last < wordCount)
            kept.push_back(h);
    // Highlights that start at the same word keep the order they were given in.
    std::stable_sort(kept.begin(), kept.end(), [](const TextHighlight& a, const TextHighlight& b) { return a.first < b.first; });

    // Indexes without a check, so it may only be called with words of a kept highlight.
    auto centreOf = [&](int word) {
        const ImageText::Line& l = text.lines[std::size_t(text.words[std::size_t(word)].line)];
        return l.y + l.h / 2;
    };

    const double moveTime = tamed(settings.moveTime);
    const double pauseAfter = tamed(settings.pauseAfter);
    // At least one character a second, so the division that times a drag never meets zero or NaN.
    const double speed = std::isnan(settings.selectSpeed) ? 1 : std::max(settings.selectSpeed, 1.0);

    std::vector<CursorSample> samples;
    std::vector<ClickEvent> presses;
    std::vector<ClickEvent> releases;
    const Point start{startX, kept.empty() ? 0.5 : centreOf(kept.front().first)};
    Point previous = start;
    double t = tamed(settings.startPause);
    auto sample = [&](double at, Point p, std::int64_t cursor) { samples.push_back({at, p.x, p.y, cursor}); };
    sample(0, start, 0);
    sample(t, start, 0);

    bool firstMove = true;
    for (const TextHighlight& h : kept) {
        // One run of words per line, in reading order.
        std::vector<std::pair<int, int>> runs;
        for (int i = h.first; i <= h.last; ++i) {
            // Words 3 to 7, with 3 and 4 on one line and the rest on the next, give the runs {3,
            // 4} and {5, 7}.
            if (runs.empty() || text.words[std::size_t(i)].line != text.words[std::size_t(runs.back().second)].line)
                runs.push_back({i, i});
            else
                runs.back().second = i;
        }
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto [startWord, endWord] = runs[r];
            const ImageText::Word& sw = text.words[std::size_t(startWord)];
            const ImageText::Word& ew = text.words[std::size_t(endWord)];
            const Point from{sw.x, centreOf(startWord)};
            const Point to{ew.x + ew.w, centreOf(endWord)};

            // With a move time of 1 s the pointer takes 1 s to reach the highlight and 0.6 s to go
            // on to each further line of it.
            const double u = r == 0 ? std::max(moveTime, 0.1) : std::max(0.6 * moveTime, 0.25);
            const int n = steps(u);
            const std::int64_t moveCursor = firstMove ? 0 : 1;
            for (int j = 1; j <= n; ++j)
                sample(t + u * (double(j) / n), lerp(previous, from, ease(double(j) / n)), moveCursor);
            firstMove = false;

            sample(t + u, from, 1);
            const double hover = r == 0 ? 0.2 : 0.1;
            const double down = t + u + hover;
            sample(down, from, 1);
            presses.push_back({down, from.x, from.y, 0});
            sample(down, from, 1);
            sample(down + 0.08, from, 1);

            const double characters = text.characterCount(startWord, endWord);
            // 24 characters at a speed of 12 take 2 s; a very short run still takes 0.3 s, so the
            // drag stays visible.
            const double k = std::min(std::max(characters / speed, 0.3), longestTiming);
            const int m = steps(k);
            for (int j = 1; j <= m; ++j)
                sample(down + 0.08 + k * (double(j) / m), lerp(from, to, ramp(double(j) / m)), 1);

            sample(down + 0.08 + k, to, 1);
            const double up = down + 0.08 + k + 0.25;
            sample(up, to, 1);
            releases.push_back({up, to.x, to.y, 0});
            passes.push_back({startWord, endWord, down, up});

            // The full pause follows only the highlight's last line; between its lines the pointer
            // rests 0.12 s.
            const double rest = r + 1 == runs.size() ? pauseAfter : 0.12;
            sample(up, to, 1);
            t = rest > 0 ? up + rest : up;
            sample(t, to, 1);
            previous = to;
        }
    }

    const std::int64_t endCursor = kept.empty() ? 0 : 1;
    sample(t, previous, endCursor);
    t += tamed(settings.endPause);
    sample(t, previous, endCursor);
    // Holds the pointer still up to 1 s, as when there are no highlights and both pauses are 0.
    if (t < 1) {
        sample(t, previous, endCursor);
        t = 1;
        sample(t, previous, endCursor);
    }
    duration = t;

    // The copy comes first, since it would overwrite whatever was set on the track before it.
    track = base;
    track.samples = std::move(samples);
    track.clicks = std::move(presses);
    track.releases = std::move(releases);
    track.keys.reset();
    track.keyKinds.reset();
    track.carets.reset();
}

} // namespace qc
