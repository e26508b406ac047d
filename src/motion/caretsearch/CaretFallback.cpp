// Where no caret was seen blinking: the cheapest path through what changed on screen with
// each key, judged by how a caret moves when text is typed.

#include "motion/caretsearch/CaretSearchParts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc::VisualCarets {

namespace {

// The patch a path took most recently, with the key it belongs to. Skips hand it on unchanged, so
// the next patch is compared with the last one really taken.
struct Last {
    Patch patch;
    KeyKind kind;
    double t = 0;
};

// One way to explain a key: the cheapest total cost of a path ending here, and in `back` the index
// of the option it came from among those of the key before.
struct State {
    double cost = 0;
    std::size_t back = 0;
    std::optional<Last> last;
    bool skipped = false;
    std::optional<Patch> chosen; // the patch this option takes; none for a skip
};

bool isBar(const Patch& p)
{
    return p.bar.has_value();
}

// Cost of the caret going from the patch `q` to `p`; lower is likelier. Distances are measured in
// the smaller of the two heights, so the same limits serve small and large text. The expected
// direction comes from the kind of the earlier key, `q.kind`.
double transition(const Patch& p, KeyKind kind, double t, const Last& q, bool burstStart, bool afterSkip,
                  std::span<const double> clickTimes)
{
    const double ph = p.height();
    const double s = q.patch.height();
    double cost = 0;
    // When the smaller height is 1 or less, the larger height itself serves as the ratio, which
    // avoids dividing by almost nothing. Heights of 20 and 12 give 1.67 and cost 2.5.
    const double ratio = ph >= s ? (s <= 1 ? ph : ph / s) : (ph <= 1 ? s : s / ph);
    if (ratio > 1.6)
        cost += 2.5;
    const double m = std::min(ph, s);
    const double dx = p.xAt(kind) - q.patch.xAt(q.kind);
    const double dy = p.middle() - q.patch.middle();
    // After more than 3 s, or a click since the last patch, the caret may be anywhere, so the
    // distance limit below is lifted.
    const bool jump = t - q.t > 3
                      || std::any_of(clickTimes.begin(), clickTimes.end(), [&](double c) { return q.t < c && c <= t; });
    if (!jump && (std::abs(dx) > 12 * m || std::abs(dy) > 3 * m))
        return cost + 10;
    // After a pause or a skipped key the last key no longer predicts the direction, so distance
    // alone decides. With a height of 20, up to 160 sideways on the same line costs 0.5, up to 400
    // within 80 vertically costs 1.5, and anything further 3.
    if (burstStart || afterSkip) {
        if (std::abs(dy) < 0.5 * m && std::abs(dx) < 8 * m)
            return cost + 0.5;
        if (std::abs(dy) < 4 * m && std::abs(dx) < 20 * m)
            return cost + 1.5;
        return cost + 3;
    }
    if (q.kind == KeyKind::returnKey && dy > 0.5 * m && dy < 2.5 * m)
        return cost + 0.5;
    if (std::abs(dy) > 0.5 * m || std::abs(dx) > 3 * m)
        return cost + 4;
    // Reached only for a move along the line. With a height of 20, a step of 9 to the right after
    // a character is free, no real step costs 1.5 and a step of 45 costs 2.5; a delete mirrors
    // this to the left.
    switch (q.kind) {
    case KeyKind::character:
    case KeyKind::space:
        return cost + (dx <= 1 ? 1.5 : dx > 2 * m ? 2.5 : 0);
    case KeyKind::deleteKey:
        return cost + (dx >= -1 ? 1.5 : -dx > 2 * m ? 2.5 : 0);
    case KeyKind::navigation:
    case KeyKind::returnKey:
        return cost + 0.5;
    }
    return cost;
}

} // namespace

// Finds the cheapest path by dynamic programming: each key offers its patches plus a skip, each
// option keeps just its best predecessor, and the path is read backwards from the cheapest last
// option. `kinds` must cover all of `times`, while `patches` and `lines` may be shorter.
std::vector<Chained> chain(std::span<const double> times, std::span<const KeyKind> kinds,
                           std::span<const std::vector<Patch>> patches,
                           std::span<const std::optional<std::pair<double, double>>> lines,
                           std::span<const double> clickTimes, const std::optional<Look>& look)
{
    const std::size_t n = times.size();
    if (n == 0)
        return {};
    std::vector<std::vector<State>> states(n);
    // A single free state before the first key, without a last patch, so the first patch taken
    // pays no transition.
    const std::vector<State> start{State{}};
    for (std::size_t j = 0; j < n; ++j) {
        const std::vector<State>& before = j == 0 ? start : states[j - 1];
        const bool burstStart = j == 0 || times[j] - times[j - 1] > 1.5;
        const KeyKind kind = kinds[j];
        static const std::vector<Patch> none;
        const std::vector<Patch>& options = j < patches.size() ? patches[j] : none;
        const auto line = j < lines.size() ? lines[j] : std::nullopt;

        for (const Patch& p : options) {
            const double ph = p.height(), pw = p.width();
            double own = 0;
            if (look && isBar(p)) {
                // Height may differ from the look by 15 % for free, then the cost climbs to at
                // most 3: a bar 26 high against a look of 20 is 30 % off and costs 1.5.
                const double r = look->height > 1 ? std::abs(ph - look->height) / look->height
                                                  : std::abs(ph - look->height);
                if (r >= 0.15)
                    own += std::min((r - 0.15) * 10, 3.0);
                if (p.luma && std::abs(*p.luma - look->luma) > 25)
                    own += 1.5;
            }
            if (!isBar(p))
                own += 1;
            if (pw < 0.3 * ph && (kind == KeyKind::character || kind == KeyKind::deleteKey))
                own += 1.5;
            // Patches wider than 2.5 times their height pay for the excess: 80 wide and 20 high
            // costs 1.5.
            own += std::max(0.0, pw / (ph > 1 ? ph : 1) - 2.5);
            if (line && (p.middle() < line->first || p.middle() > line->second))
                own += 3;

            State best;
            best.cost = std::numeric_limits<double>::infinity();
            for (std::size_t e = 0; e < before.size(); ++e) {
                const State& from = before[e];
                double cost = from.cost + own;
                if (from.last)
                    cost += transition(p, kind, times[j], *from.last, burstStart, from.skipped, clickTimes);
                if (cost < best.cost) {
                    best.cost = cost;
                    best.back = e;
                }
            }
            best.last = Last{p, kind, times[j]};
            best.chosen = p;
            states[j].push_back(best);
        }

        // Leaving a key without a caret costs a flat 2, so a poor patch, such as one at the 10 of
        // an impossible jump, loses to it. The skip also guarantees that no key is left without
        // options, which the next key's lookup relies on.
        State skip;
        skip.cost = std::numeric_limits<double>::infinity();
        for (std::size_t e = 0; e < before.size(); ++e) {
            if (before[e].cost + 2 < skip.cost) {
                skip.cost = before[e].cost + 2;
                skip.back = e;
            }
        }
        skip.last = before[skip.back].last;
        skip.skipped = before[skip.back].last.has_value();
        states[j].push_back(skip);
    }

    std::size_t at = 0;
    for (std::size_t i = 1; i < states[n - 1].size(); ++i)
        if (states[n - 1][i].cost < states[n - 1][at].cost)
            at = i;
    std::vector<Chained> path;
    for (std::size_t j = n; j-- > 0;) {
        const State& s = states[j][at];
        if (s.chosen)
            path.push_back({j, *s.chosen});
        // `back` indexes the options of the key before, so it is followed after this key's choice
        // has been read.
        at = s.back;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Drops a patch that fits neither neighbour although the neighbours fit each other, then turns the
// rest into exact samples dated 0.02 s after their key, in fractions of the screen. Neighbours are
// taken from the whole path, so a dropped entry still serves as a reference.
std::vector<CaretSample> cleaned(std::span<const Chained> path, std::span<const double> times,
                                 std::span<const KeyKind> kinds, double screenWidth, double screenHeight)
{
    auto xOf = [&](const Chained& c) { return c.patch.xAt(kinds[c.key]); };
    auto agree = [&](const Chained& a, const Chained& b) {
        const double o = std::max(a.patch.height(), b.patch.height());
        return std::abs(a.patch.middle() - b.patch.middle()) < 0.5 * o && std::abs(xOf(a) - xOf(b)) < 2.5 * o;
    };
    std::vector<CaretSample> out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The last entry has no follower to be judged by and stays; the first is judged by the two
        // after it.
        bool stays = path.size() < 3 || i + 1 == path.size();
        if (!stays) {
            const Chained& a = i == 0 ? path[1] : path[i - 1];
            const Chained& b = i == 0 ? path[2] : path[i + 1];
            // References that disagree with each other cannot judge the entry between them.
            stays = !agree(a, b) || agree(path[i], a) || agree(path[i], b);
        }
        if (!stays)
            continue;
        const Chained& c = path[i];
        out.push_back({times[c.key] + 0.02, xOf(c) / screenWidth, c.patch.minY / screenHeight, 0,
                       c.patch.height() / screenHeight, true});
    }
    return out;
}

std::vector<CaretSample> fallback(std::span<const double> times, std::span<const KeyKind> kinds,
                                  std::span<const std::vector<Patch>> patches, std::span<const CaretSample> fields,
                                  std::span<const double> clickTimes, double screenWidth, double screenHeight)
{
    // The focused field, where known, tells which line the caret is on.
    std::vector<std::optional<std::pair<double, double>>> lines(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        for (const CaretSample& f : fields) {
            const double fh = f.h * screenHeight;
            // The first listed field dated within 0.4 s after the key is used, if lower than 60.
            // The band extends half its height both ways: a field at 100 with height 30 gives 85
            // to 145.
            if (f.t >= times[k] && f.t <= times[k] + 0.4 && fh < 60) {
                const double fy = f.y * screenHeight;
                lines[k] = std::pair{fy - 0.5 * fh, fy + 1.5 * fh};
                break;
            }
        }
    }
    auto path = chain(times, kinds, patches, lines, clickTimes, std::nullopt);
    std::vector<double> heights, lumas;
    for (const Chained& c : path) {
        if (!c.patch.bar)
            continue;
        heights.push_back(c.patch.height());
        if (c.patch.luma)
            lumas.push_back(*c.patch.luma);
    }
    // The first pass runs without a look. Five bars on its path are enough to learn height and
    // brightness from their medians, and the second pass then favours bars like them.
    if (heights.size() >= 5)
        path = chain(times, kinds, patches, lines, clickTimes, Look{median(heights), median(lumas)});
    return cleaned(path, times, kinds, screenWidth, screenHeight);
}

} // namespace qc::VisualCarets
