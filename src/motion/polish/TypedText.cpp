// What the polish reads of the typing after a click.
#include "motion/polish/Polish.h"

#include <algorithm>
#include <cmath>

namespace qc::CursorPolish {

std::vector<TypedAfterClick> typingAfterClicks(std::vector<double> clicks, std::vector<double> keys)
{
    // NaN has no place in a sorted order, so it goes before the sorts and searches.
    std::erase_if(clicks, [](double t) { return std::isnan(t); });
    std::erase_if(keys, [](double t) { return std::isnan(t); });
    std::sort(clicks.begin(), clicks.end());
    std::sort(keys.begin(), keys.end());
    std::vector<TypedAfterClick> out;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        const double c = clicks[i];
        const bool last = i + 1 == clicks.size();
        TypedAfterClick typed{c, {}};
        for (auto k = std::upper_bound(keys.begin(), keys.end(), c); k != keys.end(); ++k) {
            // Keys from the next click on belong to that click.
            if (!last && !(*k < clicks[i + 1]))
                break;
            // The first key must come within 3 seconds of the click and each further one within 2
            // seconds of the last. After a click at 10, keys at 12, 13.5 and 16 give 12 and 13.5.
            if (typed.keys.empty() ? *k - c > 3 : *k - typed.keys.back() > 2)
                break;
            typed.keys.push_back(*k);
        }
        if (!typed.keys.empty())
            out.push_back(std::move(typed));
    }
    return out;
}

std::optional<PathPoint> textStart(std::span<const double> keys, double after, const CaretTrack& carets)
{
    if (keys.empty())
        return std::nullopt;
    const double first = keys.front();
    std::optional<CaretTrack::State> st;
    for (const double k : keys) {
        // Looks 0.2 seconds after each press and takes the first caret that was seen since the
        // typing began.
        auto s = carets.state(k + 0.2);
        if (s && s->typed && s->seen >= first - 0.01) {
            st = s;
            break;
        }
    }
    if (!st)
        return std::nullopt;
    // The walk back ends after 3 seconds, or just before the click if that is nearer.
    const double lower = after <= st->seen ? std::max(st->seen - 3, after - 0.01) : st->seen - 3;
    PathPoint reached = st->point;
    for (int i = 1;; ++i) {
        const double probe = st->seen - i / 240.0;
        if (!(probe >= lower))
            break;
        const auto st2 = carets.state(probe);
        // A change of line, a caret farther right or a jump of more than 0.03 to the left means
        // other text, so the last good point stands.
        if (!st2 || std::abs(st2->point.y - st->point.y) >= 0.01)
            break;
        const double left = st->point.x - st2->point.x;
        if (!(left >= 0 && left <= 0.03))
            break;
        reached = st2->point;
    }
    return PathPoint{reached.x - (10.0 / 7) * carets.maxCharWidth(), reached.y};
}

} // namespace qc::CursorPolish
