/*
 * Derives inputs of the polish from a recorded track: background clicks without typing after them,
 * a voice test and a caret track. The functions keep no state between calls, but the voice test
 * returned by speaking carries its own table of counts, so it can outlive the envelope.
 */
#include "motion/polish/Detectors.h"
#include "model/timemap/RecordingTimeMap.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qc::CursorPolish {

std::vector<double> strayClicks(const CursorTrack& track)
{
    std::vector<double> out;
    if (!track.clickTargets)
        return out;
    std::vector<double> keys = track.keys.value_or(std::vector<double>{});
    // A NaN would break the ordering that sort and upper_bound rely on.
    std::erase_if(keys, [](double t) { return std::isnan(t); });
    std::sort(keys.begin(), keys.end());
    for (const auto& target : *track.clickTargets) {
        if (std::find(std::begin(backgroundRoles), std::end(backgroundRoles), target.role) == std::end(backgroundRoles))
            continue;
        const auto next = std::upper_bound(keys.begin(), keys.end(), target.t);
        // A key at the click's own time does not count and the 3 s limit is exclusive: for a click
        // at 10, a key at 12.9 clears it, while one at 13 leaves it stray.
        if (next == keys.end() || !(*next < target.t + 3))
            out.push_back(target.t);
    }
    return out;
}

Speaking speaking(std::span<const float> envelope, double step)
{
    float threshold = 0.005f;
    if (!envelope.empty()) {
        std::vector<float> sorted(envelope.begin(), envelope.end());
        // NaN values are ordered last, since plain < is no valid sort order with them.
        std::sort(sorted.begin(), sorted.end(), [](float a, float b) { return a < b || (std::isnan(b) && !std::isnan(a)); });
        const std::size_t at = std::min(sorted.size() - 1, sorted.size() * 9 / 10);
        threshold = std::max(sorted[at] / 3.0f, 0.005f);
    }
    // above[i] = how many of the first i values lie above the threshold.
    auto above = std::make_shared<std::vector<std::size_t>>(envelope.size() + 1, 0);
    for (std::size_t i = 0; i < envelope.size(); ++i)
        (*above)[i + 1] = (*above)[i] + (envelope[i] > threshold ? 1 : 0);
    const auto count = static_cast<double>(envelope.size());
    return [above, step, count](double start, double end) {
        // Truncated toward zero and limited to the envelope as doubles, so that no time, however
        // large or odd, reaches an integer conversion out of range.
        const double i0 = std::trunc(start / step);
        // The value that `end` falls in is included: with step 0.1, 0.25 to 0.45 gives i0 = 2 and
        // i1 = 5, so values 2, 3 and 4 are read and one above the threshold is enough.
        const double i1 = std::trunc(end / step + 1);
        if (std::isnan(i0) || std::isnan(i1))
            return false;
        const double lo = std::max(i0, 0.0);
        const double hi = std::min(i1, count);
        if (lo >= hi)
            return false;
        const auto from = static_cast<std::size_t>(lo);
        const auto to = static_cast<std::size_t>(hi);
        return 3 * ((*above)[to] - (*above)[from]) >= to - from;
    };
}

CaretTrack caretTrack(const CursorTrack& track, std::span<const CaretSample> carets)
{
    const std::vector<double> keys = track.keys.value_or(std::vector<double>{});
    const std::optional<std::vector<KeyKind>> kinds = recordedKeyKinds(track);
    std::vector<double> switches;
    if (track.apps)
        for (const auto& app : *track.apps)
            switches.push_back(app.t);
    return CaretTrack(carets, keys, kinds ? std::optional<std::span<const KeyKind>>(*kinds) : std::nullopt,
                      {track.screenWidth, track.screenHeight}, switches);
}

} // namespace qc::CursorPolish
