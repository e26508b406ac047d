// KeyframePath::cleanedUp: the tidy-up of a hand-edited path.
#include "motion/path/KeyframePath.h"

#include <algorithm>
#include <cmath>

namespace qc {
namespace {

struct Clicks {
    std::vector<double> times; // ascending

    // The latest click within [from, to], if any.
    const double* latestWithin(double from, double to) const
    {
        // The click just before the first one later than `to` is the latest candidate, so only
        // `from` is left to check. The returned pointer refers into `times` and lasts while that
        // vector is unchanged.
        const auto end = std::upper_bound(times.begin(), times.end(), to);
        if (end == times.begin() || *(end - 1) < from)
            return nullptr;
        return &*(end - 1);
    }
};

} // namespace

std::vector<CursorKeyframe> KeyframePath::cleanedUp(std::vector<CursorKeyframe> keyframes,
                                                    std::span<const double> clickTimes, double screenWidth,
                                                    double aspect)
{
    sortByArrival(keyframes);
    if (keyframes.size() < 3)
        return keyframes;
    Clicks clicks{{clickTimes.begin(), clickTimes.end()}};
    // NaN has no place in the ordering that std::sort and the binary search rely on.
    std::erase_if(clicks.times, [](double t) { return std::isnan(t); });
    std::sort(clicks.times.begin(), clicks.times.end());
    const auto clicked = [&](const CursorKeyframe& k) { return clicks.latestWithin(k.arrive - 0.15, k.depart + 0.15); };
    const auto distance = [&](const CursorKeyframe& a, const CursorKeyframe& b) {
        // Distance in screen points: at width 1600 and aspect 1.6, an x difference of 0.1 is 160
        // points and a y difference of 0.1 is 100.
        return screenWidth * std::hypot(aspect * (b.x - a.x), b.y - a.y) / aspect;
    };

    std::vector<CursorKeyframe> out;
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        const auto& k = keyframes[i];
        if (i != 0 && i + 1 != keyframes.size() && !clicked(k))
            continue;
        if (!out.empty() && distance(out.back(), k) < 20) {
            // The merged keyframe rests from the earlier arrival to the later departure, at the
            // later position.
            const double arrive = out.back().arrive;
            out.back() = k;
            out.back().arrive = arrive;
        } else {
            out.push_back(k);
        }
    }
    if (out.size() < 2)
        return out;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        auto& k = out[i];
        const auto& next = out[i + 1];
        // 900 points take 0.75 s; under 90 points the floor of 0.3 s holds, over 1350 the ceiling
        // of 1 s.
        const double move = std::clamp(distance(k, next) / 1800 + 0.25, 0.3, 1.0);
        const double* click = clicked(k);
        const double start = click ? *click : k.arrive;
        // Arriving at 2 without a click, with the next arrival at 5 and a 0.75 s move, departs at
        // 4.25. The outer min keeps a late click from pushing departure past the next arrival.
        k.depart = std::min(next.arrive, std::max({k.arrive, start + 0.08, next.arrive - move}));
    }
    return out;
}

} // namespace qc
