#pragma once

#include "model/timemap/TimeMap.h"

#include <cstdint>
#include <vector>

namespace qc {

// Builds a TimeMap stage by stage. Every input is made safe on the way in: times that are not
// numbers drop the item they belong to, other times are held within +-kLongestSeconds.
class TimeMapBuilder {
public:
    // Longer than any recording; keeps the small tolerances below meaningful in double precision.
    static constexpr double kLongestSeconds = 1e9;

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
    struct Key {
        double time;
        std::size_t position; // in the caller's keys
        KeyKind kind;
    };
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
    std::vector<Key> keys_;
    std::vector<double> keyTimes_;
    std::vector<KeptKey> kept_;

    // The caller's usable cuts (start before end) in the caller's order, and their positions
    // sorted by start.
    std::vector<CutEdit> cutEdits_;
    std::vector<std::size_t> cutsByStart_;

    // The frame hold shown by a slice and the point where it was placed.
    struct SliceHold {
        Uuid id;
        double point = 0;
    };
    // Parallel to the slices from the placing of holds on; a null id for every other slice.
    std::vector<SliceHold> sliceHolds_;
};

} // namespace qc
