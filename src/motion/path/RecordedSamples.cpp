// The operations of CursorPath that prepare and read the recorded samples.
#include "motion/path/CursorPath.h"

#include "motion/path/RecordedPosition.h"

#include <algorithm>

namespace qc {

std::size_t CursorPath::index(std::span<const CursorSample> samples, double t)
{
    if (samples.size() < 2)
        return 0;
    // Among samples with equal times this selects the last one.
    const auto after = std::upper_bound(samples.begin(), samples.end(), t,
                                        [](double time, const CursorSample& s) { return time < s.t; });
    return after == samples.begin() ? 0 : static_cast<std::size_t>(after - samples.begin()) - 1;
}

PathPoint CursorPath::raw(std::span<const CursorSample> samples, double t)
{
    if (samples.empty())
        return {};
    // Before the first sample the index is 0 and no interpolation happens, which yields the first
    // position.
    return recordedPosition(samples, index(samples, t), t);
}

std::vector<CursorSample> CursorPath::withHolds(std::span<const CursorSample> samples, double gap)
{
    if (samples.size() < 2)
        return {samples.begin(), samples.end()};
    std::vector<CursorSample> out;
    out.reserve(samples.size() + samples.size() / 8);
    out.push_back(samples[0]);
    for (std::size_t k = 1; k < samples.size(); ++k) {
        const auto& p = samples[k - 1];
        const auto& s = samples[k];
        // With a gap of 0.1, samples at 1.0 and 2.0 get a hold at about 1.983. Time order needs a
        // gap of at least 1/60 s, or the hold could precede p.
        if (s.t - p.t > gap && (s.x != p.x || s.y != p.y)) {
            auto hold = p;
            hold.t = s.t - 1.0 / 60;
            out.push_back(hold);
        }
        out.push_back(s);
    }
    return out;
}

std::vector<CursorSample> CursorPath::cleaned(std::span<const CursorSample> samples, double minStop)
{
    if (samples.size() < 3)
        return {samples.begin(), samples.end()};
    std::vector<CursorSample> out;
    out.reserve(samples.size());
    out.push_back(samples[0]);
    const auto samePlace = [](const CursorSample& a, const CursorSample& b) { return a.x == b.x && a.y == b.y; };
    std::size_t k = 1;
    while (k < samples.size()) {
        // Here out.back() has the position of samples[k - 1], even when that sample itself was
        // dropped.
        if (!samePlace(samples[k], out.back())) {
            out.push_back(samples[k]);
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e + 1 < samples.size() && samePlace(samples[e + 1], samples[k]))
            ++e;
        // out.back() is still the stop's first sample. With minStop 0.05, a stop sampled at 1.00,
        // 1.02 and 1.04 keeps only 1.00; one that ends the recording also keeps its last sample,
        // so the end time survives.
        if (samples[e].t - out.back().t >= minStop || e + 1 == samples.size())
            out.push_back(samples[e]);
        k = e + 1;
    }
    // Holds come last because dropping repeats widens the gaps between samples, and the pointer
    // would otherwise slide through a dropped stop.
    return withHolds(out, 0.1);
}

} // namespace qc
