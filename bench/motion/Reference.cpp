/*
 * Finds circling gestures and straightened moves in pointer samples with plain nested loops,
 * working in screen units instead of the 0 to 1 fractions the samples carry. The first function
 * grows a window from each start it visits and fits a circle from scratch whenever the window
 * passes a cheap test. The second alternates between rests and moves, and lets a click during a
 * rest correct the point where two moves join. Neither keeps state between calls.
 */
#include "Reference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace qc::bench {

std::vector<CursorPolish::Circle> circlesByFullScan(std::span<const CursorSample> input, double W, double H)
{
    std::vector<CursorSample> s;
    for (const auto& x : input)
        if (x.x >= -0.05 && x.x <= 1.05 && x.y >= -0.05 && x.y <= 1.05)
            s.push_back(x);
    // The scan stops at the first sample more than 4 s after its start, which is only right in
    // time order.
    std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    std::vector<CursorPolish::Circle> out;
    const std::size_t n = s.size();
    if (n <= 10)
        return out;
    std::vector<double> px(n), py(n);
    for (std::size_t i = 0; i < n; ++i) {
        px[i] = W * s[i].x;
        py[i] = H * s[i].y;
    }
    std::size_t k = 0;
    do {
        bool found = false;
        CursorPolish::Circle best;
        std::size_t bestEnd = 0;
        if (k + 1 < n) {
            double minX = px[k], maxX = px[k], minY = py[k], maxY = py[k], length = 0;
            for (std::size_t l = k + 1; l < n; ++l) {
                const double dt = s[l].t - s[k].t;
                if (dt > 4)
                    break;
                minX = std::min(minX, px[l]);
                maxX = std::max(maxX, px[l]);
                minY = std::min(minY, py[l]);
                maxY = std::max(maxY, py[l]);
                length += std::hypot(px[l] - px[l - 1], py[l] - py[l - 1]);
                const double ext = std::max(maxX - minX, maxY - minY);
                const double small = std::min(maxX - minX, maxY - minY);
                // Running totals decide this before the two passes over the window. An arc of 0.85
                // turn, the least accepted below, is about 0.85 * 3.14 = 2.67 times its diameter
                // long, so it passes 2.6, while a single straight stroke is at most 1.42 times its
                // extent.
                const bool candidate = dt >= 0.35 && ext >= 12 && ext <= 400 && ext / 2.5 < small && length >= 2.6 * ext;
                bool circle = false;
                if (candidate) {
                    double sx = 0, sy = 0;
                    for (std::size_t i = k; i <= l; ++i) {
                        sx += px[i];
                        sy += py[i];
                    }
                    const double count = static_cast<double>(l - k + 1);
                    const double cx = sx / count, cy = sy / count;
                    double a = std::atan2(py[k] - cy, px[k] - cx), sr = 0, sr2 = 0, turned = 0;
                    for (std::size_t i = k; i <= l; ++i) {
                        const double r = std::hypot(px[i] - cx, py[i] - cy);
                        const double th = std::atan2(py[i] - cy, px[i] - cx);
                        double d = th - a;
                        // The angle jumps between pi and -pi left of the centre. A step from 3.1
                        // to -3.1 reads as -6.2 and becomes 0.08, so the sum can grow past a full
                        // turn, while motion back and forth cancels out.
                        if (d > std::numbers::pi)
                            d -= 2 * std::numbers::pi;
                        else if (d < -std::numbers::pi)
                            d += 2 * std::numbers::pi;
                        sr += r;
                        sr2 += r * r;
                        turned += d;
                        a = th;
                    }
                    const double meanR = sr / count;
                    // Rounding can bring the difference just below 0 when the radii are nearly
                    // equal, and the root would then be NaN.
                    const double spread = std::sqrt(std::max(0.0, sr2 / count - meanR * meanR));
                    if (meanR >= 6 && meanR <= 200 && spread / meanR < 0.4 && std::abs(turned) >= 1.7 * std::numbers::pi) {
                        circle = found = true;
                        // A later window that passes replaces the earlier one, so the longest
                        // wins. The radius is stored as a fraction of the width alone.
                        best = {s[k].t, s[l].t, cx / W, cy / H, meanR / W, std::abs(turned) / (2 * std::numbers::pi)};
                        bestEnd = l;
                    }
                }
                // The extent never shrinks as the window grows, so beyond 400 no later window can
                // pass and stopping loses nothing.
                if (!circle && found && ext > 450)
                    break;
            }
        }
        // A window passes from 0.85 turn, but the longest must reach 1.2 turns. The next start
        // then lies behind its last sample, so circles share no samples.
        if (found && best.loops >= 1.2 && (best.end - best.start) / best.loops <= 2 && best.radius * W >= 10) {
            out.push_back(best);
            k = bestEnd + 1;
        } else {
            k += 2;
        }
    } while (k + 8 < n);
    return out;
}

std::vector<StraightPath::Move> straightMovesByFullRuns(std::span<const CursorSample> samples,
                                                        std::span<const ClickEvent> clicks, PathPoint screen,
                                                        double deadzone, double settle)
{
    std::vector<StraightPath::Move> moves;
    const std::size_t n = samples.size();
    if (n == 0)
        return moves;
    std::vector<PathPoint> p(n);
    for (std::size_t k = 0; k < n; ++k)
        p[k] = {samples[k].x * screen.x, samples[k].y * screen.y};
    const auto dist = [](PathPoint a, PathPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double dz = std::max(deadzone, 0.5);
    PathPoint anchor = p[0];
    double restStart = samples[0].t;
    // Puts the anchor on the first listed click within the rest and moves the end of the previous
    // move there too, so that the next move starts where that one ends.
    const auto snap = [&](auto&& inRest) {
        for (const auto& c : clicks)
            if (inRest(c.t)) {
                anchor = {c.x * screen.x, c.y * screen.y};
                if (!moves.empty()) {
                    moves.back().points.back() = anchor;
                    moves.back() = StraightPath::finish(moves.back());
                }
                return;
            }
    };
    std::size_t i = 1;
    while (i < n) {
        if (dist(p[i], anchor) <= dz) {
            ++i;
            continue;
        }
        const double leave = samples[i - 1].t;
        // This must come before the route is built, because the route begins at the anchor.
        snap([&](double t) { return restStart <= t && t <= leave; });
        std::size_t j = i;
        // Looks for the first sample whose neighbourhood the pointer then keeps to for the settle
        // time. A run reaching the last sample also counts, so the loop ends at j = n - 1 at the
        // latest.
        for (;; ++j) {
            std::size_t e = j;
            while (e + 1 < n && dist(p[e + 1], p[j]) <= dz)
                ++e;
            if (samples[e].t - samples[j].t >= settle || e == n - 1)
                break;
        }
        const std::size_t m = std::min(j, n - 1);
        std::vector<PathPoint> route{anchor};
        route.insert(route.end(), p.begin() + static_cast<std::ptrdiff_t>(i), p.begin() + static_cast<std::ptrdiff_t>(m));
        route.push_back(p[m]);
        StraightPath::Move move;
        move.t0 = leave;
        // Samples with equal times would otherwise give a move that takes no time.
        move.t1 = std::max(leave + 0.001, samples[m].t);
        move.points = StraightPath::simplify(route, std::max(0.25 * dist(anchor, p[m]), 40.0));
        moves.push_back(StraightPath::finish(move));
        anchor = p[m];
        restStart = samples[m].t;
        // The rest of the settled run lies within dz of the new anchor, so the next rounds skip it
        // as rest.
        i = m + 1;
    }
    snap([&](double t) { return t >= restStart; });
    return moves;
}

} // namespace qc::bench
