// The two steps after a polish: pointer hides stretched over the moves to the end of typed
// text, and the user's pinned keyframes carried over.
#include "motion/polish/Polish.h"

#include "motion/path/KeyframePath.h"

#include <algorithm>

namespace qc::CursorPolish {

std::pair<std::vector<CursorHide>, int> stretchedHides(std::vector<CursorHide> hides, std::span<const TextEnd> ends)
{
    int count = 0;
    for (const auto& end : ends) {
        for (auto& hide : hides) {
            // A hide covers the character with 0.05 s of tolerance at either end. The first such
            // hide settles the matter, even if it already lasts long enough: for a last character
            // at 10 and arrival at 10.8, a hide from 9 to 10.2 is extended to 11.1.
            if (hide.start <= end.lastChar + 0.05 && hide.end >= end.lastChar - 0.05) {
                if (hide.end < end.arrives + 0.3) {
                    hide.end = end.arrives + 0.3;
                    ++count;
                }
                break;
            }
        }
    }
    return {std::move(hides), count};
}

std::vector<CursorKeyframe> keepingPinned(std::vector<CursorKeyframe> keyframes,
                                          const std::optional<std::vector<CursorKeyframe>>& previous)
{
    std::vector<CursorKeyframe> pinned;
    if (previous)
        for (const auto& k : *previous)
            if (k.pinned)
                pinned.push_back(k);
    if (pinned.empty())
        return keyframes;
    std::vector<CursorKeyframe> out;
    for (auto k : keyframes) {
        if (std::any_of(pinned.begin(), pinned.end(), [&](const CursorKeyframe& p) { return p.id == k.id; }))
            continue;
        for (const auto& p : pinned) {
            if (k.arrive < p.depart && p.arrive < k.depart) {
                // With a pin from 5 to 7, a new rest from 4 to 8 keeps only 4 to 5, and one from 6
                // to 9 becomes 7 to 9.
                if (k.arrive < p.arrive) {
                    k.depart = p.arrive;
                } else {
                    k.arrive = p.depart;
                    k.depart = std::max(k.depart, k.arrive);
                }
            }
        }
        // A rest swallowed by a pin has shrunk to an instant at the pin's departure, as 5.5 to 6.5
        // becomes 7 to 7 above, and is dropped here.
        const bool inside = std::any_of(pinned.begin(), pinned.end(), [&](const CursorKeyframe& p) {
            return p.arrive <= k.arrive && k.arrive <= p.depart && k.depart <= p.depart;
        });
        if (!inside)
            out.push_back(k);
    }
    out.insert(out.end(), pinned.begin(), pinned.end());
    sortByArrival(out);
    return out;
}

} // namespace qc::CursorPolish
