#pragma once

#include "model/pointer/CaretSample.h"
#include "model/typing/KeyKind.h"
#include "motion/path/PathPoint.h"
#include "motion/path/TimeIndex.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qc {

// Where the text caret is over recording time, when that position was established and whether
// typing put it there. Built from the caret samples (accessibility and video), the key presses
// and their kinds, the screen size in points and the application switches: the samples are
// dated to the key presses that caused them, jitter within a line is removed, stray lines and
// stray Return carets are dropped, and carets of keystrokes that were never observed are
// filled in. Immutable; positions in fractions of the recorded screen.
class CaretTrack {
public:
    struct State {
        PathPoint point; // the caret point
        double seen = 0; // when that position was established
        bool typed = false;

        bool operator==(const State&) const = default;
    };

    struct Field {
        double x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Field&) const = default;
    };

    struct Entry {
        double t = 0;
        PathPoint point;
        bool typed = false;
        std::optional<Field> field; // set when the sample was the focused field's frame
        double fieldStart = 0;      // when that field became current; t for caret entries
        bool operator==(const Entry&) const = default;
    };

    CaretTrack() = default;
    // Every list may come in any order. `kinds` is used only when it holds one kind per key.
    CaretTrack(std::span<const CaretSample> samples, std::span<const double> keys,
               std::optional<std::span<const KeyKind>> kinds, PathPoint screen, std::span<const double> appSwitches);

    // None before the first entry and when an application switch at or before `t` came after
    // the entry. Bucketed look-ups of the entry and the key presses, and a range query for a
    // field entry's count of typed characters: O(1) for entries spread over the take.
    std::optional<State> state(double t) const;

    // The widest a typed character is taken to be: 7 points in screen-width fractions.
    double maxCharWidth() const { return maxCharWidth_; }
    double charPerHeight() const { return charPerHeight_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    const std::vector<int>& keySteps() const { return keySteps_; }

private:
    std::vector<Entry> entries_;
    std::vector<double> entryTimes_;
    std::vector<double> keyTimes_;
    std::vector<int> keySteps_;
    double charPerHeight_ = 0.32;
    double maxCharWidth_ = 7;
    std::vector<double> appSwitches_;
    TimeIndex entryIndex_;
    TimeIndex keyIndex_;
    // prefix_[i] = sum of the first i key steps; minPrefix_ answers the smallest prefix over a
    // range of keys (a sparse table), which gives the running count that never drops below 0.
    std::vector<std::int64_t> prefix_;
    std::vector<std::vector<std::int64_t>> minPrefix_;

    std::int64_t smallestPrefix(std::size_t from, std::size_t to) const;
};

} // namespace qc
