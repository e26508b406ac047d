#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qc {

// Buckets of equal length over a list of ascending times, so that "how many times are at or
// before t" costs a bucket look-up and a search inside one bucket instead of a search over
// the whole list: O(1) for times spread over a take, O(log n) at worst.
class TimeIndex {
public:
    TimeIndex() = default;
    // `times` ascending and finite.
    explicit TimeIndex(std::span<const double> times);

    // The number of `times` (the same list) at or before t; 0 for NaN.
    std::size_t countAtOrBefore(std::span<const double> times, double t) const;

private:
    double first_ = 0;
    double bucketsPerSecond_ = 0;
    std::vector<std::uint32_t> starts_; // starts_[b]: how many times lie in the buckets before b

    std::size_t bucketOf(double t) const;
};

} // namespace qc
