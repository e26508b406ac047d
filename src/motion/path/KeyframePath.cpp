#include "motion/path/KeyframePath.h"

#include "motion/path/Easing.h"
#include "motion/path/Search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <numbers>

namespace qc {

void sortByArrival(std::vector<CursorKeyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const CursorKeyframe& a, const CursorKeyframe& b) { return a.arrive < b.arrive; });
}

KeyframePath::KeyframePath(std::vector<CursorKeyframe> list, double aspect, std::span<const CursorSample> samples)
    : keyframes(std::move(list)), aspect(aspect), setOffs(findSetOffs(samples, 0.3, 0.008))
{
    sortByArrival(keyframes);
}

namespace {

// Where the pointer is at t, given i, the last keyframe that arrives at or before t, and a way
// to learn when the move out of i leaves.
template <class Leaves>
PathPoint positionAfter(const KeyframePath& path, std::size_t i, double t, Leaves&& leaves)
{
    const auto& k = path.keyframes[i];
    if (k.circleRadius > 0 && k.arrive <= t && t <= k.depart)
        return path.circling(k, t);
    if (t > k.depart && i + 1 < path.keyframes.size()) {
        const double leave = leaves(i);
        if (t > leave) {
            const double p = (t - leave) / std::max(path.keyframes[i + 1].arrive - leave, 0.001);
            return path.travel(i, easeInOut(p));
        }
    }
    return {k.x, k.y};
}

// The index of the last keyframe that arrives at or before t, or none.
std::optional<std::size_t> arrivedBy(const std::vector<CursorKeyframe>& keyframes, double t)
{
    const std::size_t count =
        countAtOrBefore(std::span<const CursorKeyframe>(keyframes), t, [](const CursorKeyframe& k) { return k.arrive; });
    if (count == 0)
        return std::nullopt;
    return count - 1;
}

} // namespace

PathPoint KeyframePath::position(double t) const
{
    if (keyframes.empty())
        return {0.5, 0.5};
    const auto i = arrivedBy(keyframes, t);
    if (!i)
        return {keyframes.front().x, keyframes.front().y};
    return positionAfter(*this, *i, t, [this](std::size_t j) { return leaves(j); });
}

CursorPath::Target KeyframePath::target() const
{
    struct Walker {
        KeyframePath path;
        std::size_t hint = 0;
        std::size_t leaveOf = SIZE_MAX; // the keyframe whose leave time is remembered
        double leave = 0;

        PathPoint operator()(double t)
        {
            const auto& k = path.keyframes;
            if (k.empty())
                return {0.5, 0.5};
            // The keyframe found last time, or the next one, before a binary search.
            if (!(hint < k.size() && k[hint].arrive <= t && (hint + 1 == k.size() || t < k[hint + 1].arrive))) {
                if (hint + 2 < k.size() && k[hint + 1].arrive <= t && t < k[hint + 2].arrive) {
                    ++hint;
                } else {
                    const auto i = arrivedBy(k, t);
                    if (!i)
                        return {k.front().x, k.front().y};
                    hint = *i;
                }
            }
            return positionAfter(path, hint, t, [this](std::size_t j) {
                if (leaveOf != j) {
                    leaveOf = j;
                    leave = path.leaves(j);
                }
                return leave;
            });
        }
    };
    return Walker{*this};
}

double KeyframePath::leaves(std::size_t i) const
{
    const auto& k = keyframes[i];
    const auto& next = keyframes[i + 1];
    if (k.exactDepart)
        return std::min(k.depart, next.arrive);
    double leave = std::max(k.depart, next.arrive - 1.2);
    // The latest set-off before the last 0.1 s of the move, when it comes after depart.
    const double latest = next.arrive - 0.1;
    const auto before = std::lower_bound(setOffs.begin(), setOffs.end(), latest);
    if (before != setOffs.begin()) {
        const double s = *(before - 1);
        if (k.depart < s)
            leave = std::max(leave, s);
    }
    return leave;
}

std::vector<double> KeyframePath::departures() const
{
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < keyframes.size(); ++i)
        out.push_back(leaves(i));
    return out;
}

std::vector<PathPoint> KeyframePath::movePoints(std::size_t i, int n) const
{
    std::vector<PathPoint> out;
    if (i + 1 >= keyframes.size())
        return out;
    n = std::max(n, 1);
    for (int j = 0; j <= n; ++j)
        out.push_back(travel(i, static_cast<double>(j) / n));
    return out;
}

PathPoint KeyframePath::travel(std::size_t i, double p) const
{
    const auto& a = keyframes[i];
    const auto& b = keyframes[i + 1];
    if (a.motion == KeyframeMotion::straight)
        return {a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p};
    // A quadratic Bézier curve in screen-proportional space, its control point bend × chord
    // length off the chord's middle.
    const double ax = a.x * aspect, ay = a.y;
    const double bx = b.x * aspect, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double cx = (ax + bx) / 2 + a.bend * dy;
    const double cy = (ay + by) / 2 + a.bend * -dx;
    const double u = 1 - p;
    const double x = u * u * ax + 2 * p * u * cx + p * p * bx;
    const double y = u * u * ay + 2 * p * u * cy + p * p * by;
    return {x / aspect, y};
}

PathPoint KeyframePath::circling(const CursorKeyframe& k, double t) const
{
    const double d = std::clamp((t - k.arrive) / std::max(k.depart - k.arrive, 0.001), 0.0, 1.0);
    const double g = easeInOut(std::min({1.0, d / 0.15, (1 - d) / 0.15}));
    const double theta = 2 * std::numbers::pi * k.circleLoops * easeInOut(d);
    const double h = k.circleHeight > 0 ? k.circleHeight : k.circleRadius;
    return {k.x + std::sin(theta) * g * k.circleRadius, k.y - aspect * std::cos(theta) * g * h};
}

std::vector<double> KeyframePath::findSetOffs(std::span<const CursorSample> samples, double stillness, double reach)
{
    std::vector<double> out;
    bool moved = false;      // a movement step has been seen
    double lastMoveEnd = 0;  // end time of the previous movement step
    bool pending = false;    // a candidate waits for confirmation
    double candidateT = 0, fromX = 0, fromY = 0;
    for (std::size_t k = 1; k < samples.size(); ++k) {
        const auto& p = samples[k - 1];
        const auto& q = samples[k];
        if (std::hypot(q.x - p.x, q.y - p.y) <= 0.0005)
            continue;
        if (!moved || p.t - lastMoveEnd >= stillness) {
            pending = true;
            candidateT = p.t;
            fromX = p.x;
            fromY = p.y;
        }
        if (pending && std::hypot(q.x - fromX, q.y - fromY) >= reach) {
            out.push_back(candidateT);
            pending = false;
        }
        moved = true;
        lastMoveEnd = q.t;
    }
    // Samples out of time order would give times out of order; leaves() searches them.
    std::erase_if(out, [](double t) { return std::isnan(t); });
    if (!std::is_sorted(out.begin(), out.end()))
        std::sort(out.begin(), out.end());
    return out;
}

} // namespace qc
