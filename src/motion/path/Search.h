#pragma once

#include <cstddef>
#include <span>

namespace qc {

// How many of the items, sorted by key, have a key at or before t: std::upper_bound's index,
// found without data-dependent branches, which is what per-frame lookups at random times cost
// most. A NaN time counts as before everything.
template <class T, class Key>
std::size_t countAtOrBefore(std::span<const T> items, double t, Key key)
{
    std::size_t length = items.size();
    if (length == 0)
        return 0;
    std::size_t base = 0;
    while (length > 1) {
        const std::size_t half = length / 2;
        base = key(items[base + half]) <= t ? base + half : base;
        length -= half;
    }
    return base + (key(items[base]) <= t ? 1 : 0);
}

inline std::size_t countAtOrBefore(std::span<const double> times, double t)
{
    return countAtOrBefore(times, t, [](double v) { return v; });
}

} // namespace qc
