#include "motion/path/TimeIndex.h"

#include "motion/path/Search.h"

#include <algorithm>

namespace qc {

TimeIndex::TimeIndex(std::span<const double> times)
{
    if (times.empty())
        return;
    first_ = times.front();
    const std::size_t buckets = std::clamp<std::size_t>(times.size(), 1, std::size_t{1} << 22);
    const double span = times.back() - first_;
    bucketsPerSecond_ = span > 0 ? static_cast<double>(buckets) / span : 0;
    starts_.assign(buckets + 1, 0);
    for (const double t : times)
        ++starts_[bucketOf(t) + 1];
    for (std::size_t b = 1; b < starts_.size(); ++b)
        starts_[b] += starts_[b - 1];
}

std::size_t TimeIndex::bucketOf(double t) const
{
    // Compared as a double first, so that no time reaches an integer conversion out of range.
    const double b = (t - first_) * bucketsPerSecond_;
    const auto last = static_cast<double>(starts_.size() - 2);
    if (!(b > 0))
        return 0;
    return b >= last ? starts_.size() - 2 : static_cast<std::size_t>(b);
}

std::size_t TimeIndex::countAtOrBefore(std::span<const double> times, double t) const
{
    if (starts_.empty() || !(t >= first_))
        return 0;
    // The bucket of a time never decreases with the time, so every time in an earlier bucket
    // is at or before t and every time in a later one after it.
    const std::size_t b = bucketOf(t);
    const std::size_t from = starts_[b];
    const std::size_t to = starts_[b + 1];
    return from + qc::countAtOrBefore(times.subspan(from, to - from), t);
}

} // namespace qc
