#pragma once

#include "model/path/CursorKeyframe.h"
#include "model/pointer/ClickTarget.h"
#include "model/pointer/CursorHide.h"
#include "model/typing/KeyKind.h"
#include "motion/caret/CaretTrack.h"
#include "motion/path/PathPoint.h"
#include "motion/polish/Circles.h"
#include "motion/polish/Detectors.h"
#include "motion/polish/Report.h"

#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

// The automatic polish of a hand-editable pointer path. Pure functions; the editor runs them
// on a worker thread. The calling order: the detectors (Circles.h, Detectors.h), polished,
// stretchedHides on the pointer hides with the report's ends (its count is the report's
// hidesExtended), keepingPinned with the keyframes as they were before, then the report's
// summary for the user. Times are recording seconds, positions fractions of the screen.
namespace qc::CursorPolish {

// What the polish reads besides the keyframes.
struct Inputs {
    std::vector<double> clicks; // recorded click times
    std::vector<double> keys;   // recorded key press times
    std::optional<std::vector<KeyKind>> kinds; // parallel to keys; absent for old recordings
    CaretTrack carets;
    double screenWidth = 0; // points
    double aspect = 1;      // screen width / height
    std::vector<std::pair<double, double>> cuts; // removed stretches, closed ranges
    std::vector<double> ignoring;                // click times to leave out
    Speaking speaking;                           // empty when the recording has no voice
    std::vector<Circle> circles;
    std::vector<ClickTarget> targets;
    std::optional<double> screenHeight; // points; screenWidth / aspect when absent
};

struct Polished {
    std::vector<CursorKeyframe> keyframes;
    Report report;
};

// The polished path: clicks to ignore dropped, click rests moved to where the typed text
// starts, held still while it is typed and followed by a rest at its end, hesitations
// removed, near rests merged, rests inside cuts removed, circling gestures redrawn as circles,
// existing circles kept. None when `stop` is requested before the end.
std::optional<Polished> polished(std::vector<CursorKeyframe> keyframes, const Inputs& in, std::stop_token stop = {});

struct TypedAfterClick {
    double click = 0;
    std::vector<double> keys;

    bool operator==(const TypedAfterClick&) const = default;
};

// For each click, the keys typed after it and before the next click: the first within 3 s of
// the click, each further one within 2 s of the previous. Clicks without keys are left out.
std::vector<TypedAfterClick> typingAfterClicks(std::vector<double> clicks, std::vector<double> keys);

// Where the text typed after a click starts (keys ascending), following the caret back along
// its line; none when no key has a typed caret.
std::optional<PathPoint> textStart(std::span<const double> keys, double after, const CaretTrack& carets);

// The pointer hides that cover a last typed character, stretched to last until 0.3 s after
// the pointer arrives at the end of the text; with how many were stretched.
std::pair<std::vector<CursorHide>, int> stretchedHides(std::vector<CursorHide> hides, std::span<const TextEnd> ends);

// The new keyframes with the user's pinned keyframes of `previous` put back unchanged: new
// keyframes make way for them in time.
std::vector<CursorKeyframe> keepingPinned(std::vector<CursorKeyframe> keyframes,
                                          const std::optional<std::vector<CursorKeyframe>>& previous);

} // namespace qc::CursorPolish
