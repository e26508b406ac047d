#pragma once

#include "model/timemap/TimeMap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qc {

// Builds a TimeMap stage by stage. Every input is made safe on the way in: times that are not
// numbers drop the item they belong to, other times are held within +-kLongestSeconds.
class TimeMapBuilder {
public:
    // Longer than any recording; keeps the small tolerances below meaningful in double precision.
    static constexpr double kLongestSeconds = 1e9;
    // Play slices this short or shorter are not worth a slice of their own.
    static constexpr double kShortestPlay = 0.0001;
    // Source positions closer than this count as the same point.
    static constexpr double kSamePoint = 0.000001;

    // A time held within +-kLongestSeconds; a time that is not a number stays one.
    static double clampTime(double t) { return std::clamp(t, -kLongestSeconds, kLongestSeconds); }

    TimeMapBuilder(TimeMap& map, double sourceDuration);

    void orderKeys(std::span<const double> keys, std::optional<std::span<const KeyKind>> kinds);
    void compressTyping(std::span<const TypingEdit> edits);
    void addTail();
    void mergeCuts(std::span<const CutEdit> cuts);
    void placeHolds(std::span<const FrameHold> holds);
    void removeCuts();
    void listHolds();
    void limitHalves();

    // Appends a play slice, or lengthens the last one when it ends where this one starts.
    static void add(std::vector<TimeMap::Slice>& slices, double& out, double src, double dur);

private:
    struct KeptKey {
        double time;
        double gap;
        double target;
    };

    // The sum of the kept keys' pauses once each is cut to `factor` times its target.
    double stretchedTotal(double factor) const;
    // Index of the first merged cut whose lower bound is at least `bound`.
    std::size_t firstCutFrom(double bound) const;
    void recordJoin(double before, double after);

    TimeMap& map_;
    double duration_;
    double out_ = 0;
    // Where typing compression stopped; the tail plays on from here.
    double typingCursor_ = 0;
    // The key presses in time order. Keys that already are in order (the usual case: they are
    // recorded as they come) are read in place; otherwise a sorted copy of (time, position) is
    // made, leaving out times that are not numbers.
    std::size_t keyCount() const { return keysInPlace_ ? callerKeys_.size() : sortedKeys_.size(); }
    double keyTime(std::size_t i) const { return keysInPlace_ ? callerKeys_[i] : sortedKeys_[i].first; }
    std::size_t keyPosition(std::size_t i) const { return keysInPlace_ ? i : sortedKeys_[i].second; }
    KeyKind keyKind(std::size_t i) const { return kinds_.empty() ? KeyKind() : kinds_[keyPosition(i)]; }
    // The first key at or after t, searching from key `from` on.
    std::size_t firstKeyFrom(double t, std::size_t from) const;

    std::span<const double> callerKeys_;
    std::span<const KeyKind> kinds_;
    bool keysInPlace_ = true;
    std::vector<std::pair<double, std::size_t>> sortedKeys_;
    std::vector<KeptKey> kept_;

    // The caller's usable cuts (start before end) in the caller's order, and their positions
    // sorted by start.
    std::vector<CutEdit> cutEdits_;
    std::vector<std::size_t> cutsByStart_;

    // The frame hold shown by a frame-hold still and the point where it was placed.
    struct StillHold {
        Uuid id;
        double point = 0;
    };
    // One entry per frame-hold still, in slice order, from the placing of holds on.
    std::vector<StillHold> stillHolds_;
};

} // namespace qc
