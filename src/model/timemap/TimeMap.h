#pragma once

#include "base/Uuid.h"
#include "model/typing/CutEdit.h"
#include "model/typing/FrameHold.h"
#include "model/typing/KeyKind.h"
#include "model/typing/TypingEdit.h"

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace qc {

// The one conversion between recording time (seconds of the screen video) and output time
// (seconds of the edited video). Built in one go from the edits; whoever changes an edit
// builds a new map. A plain value: copies may be read on any thread at the same time.
class TimeMap {
public:
    // One piece of output.
    struct Slice {
        // Recording second where the slice starts.
        double src = 0;
        // Output second where the slice starts.
        double out = 0;
        // Output length.
        double dur = 0;
        // Shows the still frame at src for dur seconds instead of playing src...src+dur.
        bool hold = false;
        // The still comes from a frame hold (only with hold).
        bool frame = false;

        bool operator==(const Slice&) const = default;
    };

    struct Range {
        double lower = 0;
        double upper = 0;

        bool contains(double t) const { return lower <= t && t <= upper; }
        bool operator==(const Range&) const = default;
    };

    // A join made by cuts.
    struct CutJump {
        // Output second where the later kept material starts.
        double out = 0;
        // Recording second where the earlier kept material ends (for a still, its frame).
        double before = 0;
        // Recording second where the later kept material starts.
        double after = 0;
        // Half the length of the visible transition; 0 when the join shows none.
        double half = 0;

        bool operator==(const CutJump&) const = default;
    };

    struct AppSwitchJump {
        double out = 0;
        CutEdit::Direction direction;
        bool cursorLeads = false;

        bool operator==(const AppSwitchJump&) const = default;
    };

    // Where a frame hold landed in the output.
    struct PlacedHold {
        double out = 0;
        double dur = 0;
        Uuid id;

        bool operator==(const PlacedHold&) const = default;
    };

    // How many seconds of voice to play on from `start` before jumping ahead, for a stretch of
    // sped-up typing covering recording seconds start...end in `length` output seconds. The
    // answer is limited to 0...length; an empty function or an answer that is not a number
    // lets the voice play on without a jump.
    using CutAfter = std::function<double(double start, double end, double length)>;

    // The map of a recording with no edits and no length.
    TimeMap();

    // Never fails: any input, however odd, yields a map whose slices cover the output without
    // gaps, starting at 0. `keys` are key press times in any order; `kinds` counts only when it
    // has one entry per key.
    TimeMap(double sourceDuration,
            std::span<const TypingEdit> edits,
            std::span<const double> keys,
            std::optional<std::span<const KeyKind>> kinds,
            std::span<const CutEdit> cuts,
            std::span<const FrameHold> holds);

    // Recording second to output second.
    double output(double at) const;
    // Output second to recording second.
    double source(double at) const;

    // The slices as the voice plays them: inside sped-up typing the voice is not chopped like
    // the picture, it plays on and jumps at most once per stretch. Covers the same output times.
    std::vector<Slice> continuousSlices(const CutAfter& cutAfter) const;

    const std::vector<Slice>& slices() const { return slices_; }
    double outputDuration() const { return outputDuration_; }
    // Positions, in the caller's `keys`, of key presses cut as typos.
    const std::set<std::size_t>& removedKeys() const { return removedKeys_; }
    // The cuts merged into sorted, separate recording ranges.
    const std::vector<Range>& cuts() const { return cuts_; }
    const std::vector<CutJump>& cutJumps() const { return cutJumps_; }
    // For each applied typing edit: its first kept key to the section end.
    const std::vector<Range>& typingSpans() const { return typingSpans_; }
    // Output seconds of joins that include a slide or app switch cut.
    const std::vector<double>& slideJumps() const { return slideJumps_; }
    // Output seconds of joins made only of hard cuts.
    const std::vector<double>& hardJumps() const { return hardJumps_; }
    const std::vector<AppSwitchJump>& appSwitchJumps() const { return appSwitchJumps_; }
    const std::vector<PlacedHold>& frameHolds() const { return frameHolds_; }

private:
    friend class TimeMapBuilder;

    void indexForSearch();

    std::vector<Slice> slices_;
    double outputDuration_ = 0;
    std::set<std::size_t> removedKeys_;
    std::vector<Range> cuts_;
    std::vector<CutJump> cutJumps_;
    std::vector<Range> typingSpans_;
    std::vector<double> slideJumps_;
    std::vector<double> hardJumps_;
    std::vector<AppSwitchJump> appSwitchJumps_;
    std::vector<PlacedHold> frameHolds_;

    // Search keys for the two conversions, kept apart from the slices so that a lookup touches
    // one dense array. srcKeys_ is the running maximum of the slices' src, which equals src on
    // every ordinary map and keeps the search well defined on odd ones.
    std::vector<double> srcKeys_;
    std::vector<double> outKeys_;
};

} // namespace qc
