/*
 * Prepares carets from two sources, accessibility reports and video, for use as one list in time
 * order. One step clears the exact flag on accessibility carets that stood still while text was
 * typed; the other joins both lists and settles which source wins where they meet. Exact carets
 * displace video ones in the merge while inexact ones give way to them, so the first step changes
 * the merge only if it runs before it. Both steps count sorted times inside a window, which is why
 * times that are not numbers are dropped before sorting.
 */
#include "motion/caret/VisualCarets.h"

#include "base/log/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qc::VisualCarets {
namespace {

void sortByTime(std::vector<CaretSample>& samples)
{
    // A NaN compares false with everything, which would break the ordering that the sort depends
    // on.
    std::erase_if(samples, [](const CaretSample& s) { return std::isnan(s.t); });
    std::stable_sort(samples.begin(), samples.end(), [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });
}

// How many of the ascending times lie in [from, to].
std::size_t countWithin(const std::vector<double>& times, double from, double to)
{
    const auto lo = std::lower_bound(times.begin(), times.end(), from);
    const auto hi = std::upper_bound(times.begin(), times.end(), to);
    return hi > lo ? static_cast<std::size_t>(hi - lo) : 0;
}

} // namespace

std::vector<CaretSample> withoutStuckCarets(std::vector<CaretSample> samples, std::span<const double> keys,
                                            const std::optional<std::vector<std::int64_t>>& kinds)
{
    if (!kinds || kinds->size() != keys.size())
        return samples;
    std::vector<double> typing;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (((*kinds)[i] == 0 || (*kinds)[i] == 3) && !std::isnan(keys[i]))
            typing.push_back(keys[i]);
    std::sort(typing.begin(), typing.end());
    sortByTime(samples);

    std::size_t demoted = 0;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (!samples[i].exact) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // Each caret is compared with the first of the run, not with its neighbour, so a slow
        // vertical drift ends the run instead of stretching it.
        while (end < samples.size() && samples[end].exact && std::abs(samples[end].y - samples[i].y) < 0.003)
            ++end;
        double lowest = samples[i].x, highest = samples[i].x;
        for (std::size_t k = i; k < end; ++k) {
            lowest = std::min(lowest, samples[k].x);
            highest = std::max(highest, samples[k].x);
        }
        // The window opens 0.3 s early to include keys whose effect the first caret shows. Carets
        // at 10 s and 12 s with x 0.400 and 0.401 are demoted when keys fell at 9.8, 10.5, 11 and
        // 11.5.
        if (countWithin(typing, samples[i].t - 0.3, samples[end - 1].t) >= 4 && highest - lowest < 0.002) {
            for (std::size_t k = i; k < end; ++k)
                samples[k].exact = false;
            demoted += end - i;
        }
        i = end;
    }
    if (demoted > 0)
        Log::write("carets: " + std::to_string(demoted) +
                   " accessibility carets never moved while typing, treated as line hints");
    return samples;
}

std::vector<CaretSample> merged(std::span<const CaretSample> accessibility, std::span<const CaretSample> visual)
{
    std::vector<double> exactTimes;
    for (const auto& s : accessibility)
        if (s.exact && !std::isnan(s.t))
            exactTimes.push_back(s.t);
    std::sort(exactTimes.begin(), exactTimes.end());

    std::vector<CaretSample> kept;
    for (const auto& v : visual) {
        if (std::isnan(v.t))
            continue;
        // A video caret at 5.00 is dropped for an exact one at 5.30, but stays if the only exact
        // one is at 4.90.
        if (countWithin(exactTimes, v.t - 0.05, v.t + 0.35) == 0)
            kept.push_back(v);
    }
    // Built from the kept video carets alone: one that gave way to an exact caret must not
    // suppress a field rectangle as well.
    std::vector<double> keptTimes;
    for (const auto& v : kept)
        keptTimes.push_back(v.t);
    std::sort(keptTimes.begin(), keptTimes.end());
    // Whether a kept video caret lies less than a second from t.
    const auto nearVisual = [&](double t) {
        const auto at = std::lower_bound(keptTimes.begin(), keptTimes.end(), t);
        if (at != keptTimes.end() && *at - t < 1)
            return true;
        return at != keptTimes.begin() && t - *(at - 1) < 1;
    };

    std::vector<CaretSample> out;
    for (const auto& s : accessibility)
        if (s.exact && !std::isnan(s.t))
            out.push_back(s);
    for (const auto& s : accessibility)
        if (!s.exact && !std::isnan(s.t) && !nearVisual(s.t))
            out.push_back(s);
    out.insert(out.end(), kept.begin(), kept.end());
    std::stable_sort(out.begin(), out.end(), [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });
    return out;
}

} // namespace qc::VisualCarets
