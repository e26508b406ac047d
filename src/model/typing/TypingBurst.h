#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qc {

// A run of fast typing, which the editor offers as a suggested typing edit.
struct TypingBurst {
    // Suggested section, recording seconds. The end is not limited to the recording's length.
    double start = 0;
    double end = 0;
    std::int64_t keyCount = 0;

    bool operator==(const TypingBurst&) const = default;
    // A burst is told apart from the others by where it starts.
    double id() const { return start; }

    // Runs of key presses (times in any order) whose pauses are at most `gap` seconds and that
    // hold at least `minKeys` keys, in time order. Key times that are not finite are ignored;
    // a gap that is not a number ends no run.
    static std::vector<TypingBurst> detect(std::span<const double> keys, double gap, std::int64_t minKeys);
};

} // namespace qc
