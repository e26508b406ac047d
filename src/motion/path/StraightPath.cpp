/*
 * Cuts a recording into rests and eased moves once, in the constructor, and then answers position
 * queries from that list without the samples. The constructor closes each move where the pointer
 * settles, thins its route with simplify and lets finish add the cumulative lengths that
 * pointOfMove needs to turn eased progress into a place on the route. A time between two moves
 * belongs to the earlier one, whose last point is the rest. Positions stay in screen points until
 * target and restKeyframes divide by the screen size.
 */
#include "motion/path/StraightPath.h"

#include "motion/path/Easing.h"
#include "motion/path/Search.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qc {
namespace {

double distance(PathPoint a, PathPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Whether the move that starts at sample j settles there: the samples after j stay within the
// dead zone of sample j until `settle` seconds have passed, or up to the last sample. Only the
// samples inside that time are looked at, so a long rest costs no more than a short one.
bool settlesAt(std::span<const PathPoint> points, std::span<const CursorSample> samples, std::size_t j,
               double deadzone, double settle)
{
    for (std::size_t e = j + 1; e < samples.size(); ++e) {
        // The distance is tested before the time, so the sample that completes the settle time
        // must itself lie in the dead zone: with `settle` 0.5 and samples at 0, 0.3 and 0.6 s, the
        // one at 0.6 s counts too.
        if (distance(points[e], points[j]) > deadzone)
            return false;
        if (samples[e].t - samples[j].t >= settle)
            return true;
    }
    return true; // the run reaches the last sample
}

} // namespace

StraightPath::StraightPath(std::span<const CursorSample> samples, std::span<const ClickEvent> clicks,
                           PathPoint screen, double deadzone, double settle)
    : scale(screen)
{
    const std::size_t n = samples.size();
    if (n == 0)
        return;
    std::vector<PathPoint> p(n);
    for (std::size_t k = 0; k < n; ++k)
        p[k] = {samples[k].x * screen.x, samples[k].y * screen.y};
    const auto clickPoint = [&](const ClickEvent& c) { return PathPoint{c.x * screen.x, c.y * screen.y}; };
    const double dz = std::max(deadzone, 0.5);

    PathPoint anchor = p[0];
    double restStart = samples[0].t;
    // Moves the rest that starts at `restStart` onto the first click in it, and the previous
    // move's end with it.
    const auto snapToClick = [&](auto&& inRest) {
        for (const auto& c : clicks) {
            if (inRest(c.t)) {
                anchor = clickPoint(c);
                if (!moves.empty()) {
                    // The previous move ends at this rest, so its last point follows the click,
                    // and its lengths have to be computed again or pointOfMove would interpolate
                    // with the old ones.
                    moves.back().points.back() = anchor;
                    moves.back() = finish(std::move(moves.back()));
                }
                return;
            }
        }
    };

    std::size_t i = 1;
    while (i < n) {
        // Measured from the fixed anchor, not from the previous sample, so a slow drift ends the
        // rest once it adds up to more than the dead zone.
        if (distance(p[i], anchor) <= dz) {
            ++i;
            continue;
        }
        const double leave = samples[i - 1].t;
        // Snapping waits until the end of the rest is known, and comes before the route is built
        // so that the new move departs from the click.
        snapToClick([&](double t) { return restStart <= t && t <= leave; });
        std::size_t j = i;
        while (j + 1 < n && !settlesAt(p, samples, j, dz, settle))
            ++j;
        const std::size_t m = std::min(j, n - 1);
        const PathPoint end = p[m];
        std::vector<PathPoint> route;
        route.reserve(m - i + 2);
        route.push_back(anchor);
        route.insert(route.end(), p.begin() + static_cast<std::ptrdiff_t>(i), p.begin() + static_cast<std::ptrdiff_t>(m));
        route.push_back(end);
        Move move;
        move.t0 = leave;
        // Samples with equal times would give a move of no duration; the minimum of 0.001 s keeps
        // the division by t1 - t0 in pointOfMove defined.
        move.t1 = std::max(leave + 0.001, samples[m].t);
        // A quarter of the direct distance, but at least 40 points: rests 800 points apart allow a
        // deviation of 200, rests 100 apart 40.
        move.points = simplify(route, std::max(0.25 * distance(anchor, end), 40.0));
        moves.push_back(finish(std::move(move)));
        anchor = end;
        restStart = samples[m].t;
        i = m + 1;
    }
    // The last rest has no move after it to trigger the snap, and clicks later than the last
    // sample count as part of it.
    snapToClick([&](double t) { return t >= restStart; });
    start = moves.empty() ? anchor : moves.front().points.front();
    startTime = samples.front().t;
    endTime = samples.back().t;
}

namespace {

// The point of move m at t, with t0 ≤ t.
PathPoint pointOfMove(const StraightPath::Move& m, double t)
{
    if (!(t < m.t1))
        return m.points.back();
    const double q = (t - m.t0) / (m.t1 - m.t0);
    const double total = m.lengths.back();
    if (total == 0)
        return m.points.back();
    const double d = easeInOut(q) * total;
    // Finds the segment that holds distance d: with lengths 0, 30, 100 and d = 65, k becomes 2 and
    // f is (65 - 30) / 70 = 0.5. The loop stops at the last segment, so rounding cannot carry k
    // past the end.
    std::size_t k = 1;
    while (k + 1 < m.lengths.size() && m.lengths[k] < d)
        ++k;
    const double span = m.lengths[k] - m.lengths[k - 1];
    const double f = span > 0 ? (d - m.lengths[k - 1]) / span : 1.0;
    const auto& a = m.points[k - 1];
    const auto& b = m.points[k];
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

// The index of the last move that starts at or before t, or none.
std::optional<std::size_t> startedBy(const std::vector<StraightPath::Move>& moves, double t)
{
    const std::size_t count =
        countAtOrBefore(std::span<const StraightPath::Move>(moves), t, [](const StraightPath::Move& m) { return m.t0; });
    if (count == 0)
        return std::nullopt;
    return count - 1;
}

double fraction(double value, double side)
{
    return side != 0 ? value / side : 0;
}

} // namespace

PathPoint StraightPath::point(double t) const
{
    const auto m = startedBy(moves, t);
    return m ? pointOfMove(moves[*m], t) : start;
}

CursorPath::Target StraightPath::target() const
{
    struct Walker {
        StraightPath path;
        std::size_t hint = 0;

        PathPoint operator()(double t)
        {
            const auto& m = path.moves;
            PathPoint at = path.start;
            // Covers the remembered move and the rest after it, up to the next departure. The
            // following move is tried next; the last move has no later departure to compare with
            // and is reached through the search.
            const bool stillHere = hint < m.size() && m[hint].t0 <= t && (hint + 1 == m.size() || t < m[hint + 1].t0);
            if (stillHere) {
                at = pointOfMove(m[hint], t);
            } else if (hint + 2 < m.size() && m[hint + 1].t0 <= t && t < m[hint + 2].t0) {
                at = pointOfMove(m[++hint], t);
            } else if (const auto i = startedBy(m, t)) {
                hint = *i;
                at = pointOfMove(m[hint], t);
            }
            return {fraction(at.x, path.scale.x), fraction(at.y, path.scale.y)};
        }
    };
    return Walker{*this};
}

std::vector<CursorKeyframe> StraightPath::restKeyframes() const
{
    const auto asFraction = [&](PathPoint q) { return PathPoint{fraction(q.x, scale.x), fraction(q.y, scale.y)}; };
    std::vector<CursorKeyframe> out;
    const auto first = asFraction(start);
    out.emplace_back(startTime, moves.empty() ? endTime : moves.front().t0, first.x, first.y);
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const auto at = asFraction(moves[k].points.back());
        // The last rest lasts to the final sample, or to t1 where the minimum duration put that
        // later, so it never ends before it starts.
        const double depart = k + 1 < moves.size() ? moves[k + 1].t0 : std::max(moves[k].t1, endTime);
        out.emplace_back(moves[k].t1, depart, at.x, at.y);
    }
    return out;
}

std::vector<PathPoint> StraightPath::simplify(std::span<const PathPoint> points, double tolerance)
{
    const std::size_t n = points.size();
    if (n < 3)
        return {points.begin(), points.end()};
    std::vector<bool> kept(n, false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, n - 1}};
    while (!stack.empty()) {
        const auto [s, e] = stack.back();
        stack.pop_back();
        if (e <= s + 1)
            continue;
        const PathPoint a = points[s];
        const double dx = points[e].x - a.x, dy = points[e].y - a.y;
        const double len2 = dx * dx + dy * dy;
        double farthest = -1;
        std::size_t at = s;
        for (std::size_t k = s + 1; k < e; ++k) {
            double d;
            if (len2 == 0) {
                d = distance(points[k], a);
            } else {
                // Clamping u measures to the segment rather than to its endless line: for (0, 0)
                // to (100, 0) the point (130, 40) is 50 away, not 40.
                const double u = std::clamp(((points[k].x - a.x) * dx + (points[k].y - a.y) * dy) / len2, 0.0, 1.0);
                d = distance(points[k], {a.x + u * dx, a.y + u * dy});
            }
            if (d > farthest) {
                farthest = d;
                at = k;
            }
        }
        if (farthest > tolerance) {
            kept[at] = true;
            stack.push_back({s, at});
            stack.push_back({at, e});
        }
    }
    std::vector<PathPoint> out;
    for (std::size_t k = 0; k < n; ++k)
        if (kept[k])
            out.push_back(points[k]);
    return out;
}

StraightPath::Move StraightPath::finish(Move move)
{
    move.lengths.assign(move.points.size(), 0);
    for (std::size_t k = 1; k < move.points.size(); ++k)
        move.lengths[k] = move.lengths[k - 1] + distance(move.points[k], move.points[k - 1]);
    return move;
}

} // namespace qc
