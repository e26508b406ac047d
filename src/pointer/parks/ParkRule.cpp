/*
 * Moves a pointer position by the parks open at an output time. The constructor sorts the parks
 * and derives two ascending arrays, which `apply` searches to narrow the range before it asks
 * `weight` how strongly each park acts.
 */
#include "pointer/parks/ParkRule.h"

#include "motion/path/Easing.h"

#include <algorithm>

namespace qc::pointer {

ParkRule::ParkRule(std::vector<PointerPark> parks) : parks_(std::move(parks))
{
    // Stable, because `apply` works through the parks in this order and each one acts on the
    // position the one before it left.
    std::stable_sort(parks_.begin(), parks_.end(),
                     [](const PointerPark& a, const PointerPark& b) { return a.arrive.lower < b.arrive.lower; });
    arrivals_.reserve(parks_.size());
    reach_.reserve(parks_.size());
    // Parks that end at 5, 3 and 8 get reaches 5, 5 and 8, so a look-up at 6 starts with the
    // third.
    double reach = -std::numeric_limits<double>::infinity();
    for (const PointerPark& park : parks_) {
        arrivals_.push_back(park.arrive.lower);
        reach = std::max(reach, park.leave.upper);
        reach_.push_back(reach);
    }
}

double ParkRule::weight(const PointerPark& park, double o)
{
    if (!(park.arrive.lower < o && o < park.leave.upper))
        return 0;
    if (o < park.arrive.upper)
        return easeInOut((o - park.arrive.lower) / std::max(park.arrive.length(), 0.001));
    // A park that never leaves has an infinite leave.lower and returns here, before the last line
    // could subtract infinity from infinity.
    if (o <= park.leave.lower)
        return 1;
    return 1 - easeInOut((o - park.leave.lower) / std::max(park.leave.length(), 0.001));
}

PathPoint ParkRule::apply(PathPoint p, double o) const
{
    // Parks that have started: arrive.lower < o. The ones among them still open: reach > o.
    const auto end = static_cast<std::size_t>(std::lower_bound(arrivals_.begin(), arrivals_.end(), o) - arrivals_.begin());
    const auto first = static_cast<std::size_t>(
        std::upper_bound(reach_.begin(), reach_.begin() + static_cast<std::ptrdiff_t>(end), o) - reach_.begin());
    for (std::size_t i = first; i < end; ++i) {
        const PointerPark& park = parks_[i];
        const double c = weight(park, o);
        if (!(c > 0))
            continue;
        // The leaving pulls towards `point` even for a carried park: at c = 0.5 the pointer is
        // halfway between the path and `point`.
        if (o < park.pinnedUntil || o >= park.leave.lower) {
            p.x += (park.point.x - p.x) * c;
            p.y += (park.point.y - p.y) * c;
        } else {
            p.x += park.offset.x * c;
            p.y += park.offset.y * c;
        }
    }
    return p;
}

} // namespace qc::pointer
