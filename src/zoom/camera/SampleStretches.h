#pragma once

#include <cstddef>
#include <vector>

namespace qc {

// A few ranges of indices on a long sample grid, merged and packed back to back, so that working
// data covers only the samples a computation reads. Add the ranges, `seal`, then map a sample to
// its slot in the packed arrays.
class SampleStretches {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);


    struct Range {
        std::size_t first = 0;
        std::size_t last = 0; // inclusive
        std::size_t offset = 0; // slot of `first`
    };

    // [first, last], inclusive; an empty range (last < first) is ignored.
    void add(std::size_t first, std::size_t last);
    // Sorts and merges overlapping and touching ranges, and numbers the slots.
    void seal();

    const std::vector<Range>& ranges() const { return ranges_; }
    std::size_t size() const { return size_; }
    bool holds(std::size_t k) const { return slot(k) != npos; }
    // Slot of sample k, or npos when no range holds it. Constant time for look-ups that stay in
    // one range; a binary search otherwise. Several threads may look up at once: each keeps the
    // range it found last as its own hint, since a hint shared by threads working on different
    // ranges would be missed and rewritten on nearly every look-up.
    std::size_t slot(std::size_t k) const
    {
        if (recent_ < ranges_.size() && ranges_[recent_].first <= k && k <= ranges_[recent_].last)
            return ranges_[recent_].offset + (k - ranges_[recent_].first);
        return search(k);
    }

private:
    std::size_t search(std::size_t k) const;

    std::vector<Range> ranges_;
    std::size_t size_ = 0;
    // An index into whichever stretches the thread read last: checked before use.
    static thread_local std::size_t recent_;
};

// Walks the slots of increasing sample indices in constant time per step.
class StretchWalker {
public:
    explicit StretchWalker(const SampleStretches& stretches) : ranges_(stretches.ranges()) {}
    // Slot of sample k, or npos; k must not decrease from call to call.
    std::size_t slot(std::size_t k)
    {
        while (next_ < ranges_.size() && ranges_[next_].last < k)
            ++next_;
        if (next_ == ranges_.size() || ranges_[next_].first > k)
            return SampleStretches::npos;
        return ranges_[next_].offset + (k - ranges_[next_].first);
    }

private:
    const std::vector<SampleStretches::Range>& ranges_;
    std::size_t next_ = 0;
};

} // namespace qc
