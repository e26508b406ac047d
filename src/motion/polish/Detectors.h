#pragma once

#include "model/pointer/CaretSample.h"
#include "model/pointer/CursorTrack.h"
#include "motion/caret/CaretTrack.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace qc::CursorPolish {

// Whether the speaker's voice is active between a start and an end time.
using Speaking = std::function<bool(double, double)>;

// The roles of the background elements a stray click lands on.
inline constexpr std::string_view backgroundRoles[] = {"AXWebArea",    "AXScrollArea", "AXUnknown",
                                                       "AXWindow",     "AXSplitGroup", "AXLayoutArea"};

// The times of the clicks on a background element that no key press follows within 3 s, in
// the order of the track's click targets.
std::vector<double> strayClicks(const CursorTrack& track);

// A voice test over a loudness envelope (one value per `step` seconds from 0): a stretch is
// spoken when at least a third of its values lie above a third of the envelope's 90th
// percentile (at least 0.005). Times outside the envelope count as silent. O(1) per call.
Speaking speaking(std::span<const float> envelope, double step);

// The caret track of a take over the given carets (accessibility and video merged), with the
// track's key presses and kinds (a kind this version does not know counts as a character),
// screen size and application switches.
CaretTrack caretTrack(const CursorTrack& track, std::span<const CaretSample> carets);

} // namespace qc::CursorPolish
