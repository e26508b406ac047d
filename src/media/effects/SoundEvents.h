#pragma once

#include "media/effects/SoundEvent.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/TimeMap.h"

#include <optional>
#include <utility>
#include <vector>

namespace qc::SoundEffects {

// The added sounds of an edited recording on its output timeline: first a marker swipe for
// every highlight drag (press and release in recording seconds, in the highlight list's
// order; empty when highlight sounds are off), then the kept keys when `keySounds`, then the
// mouse presses when `clickSounds`. Nothing that falls into a cut, and no removed typo, sounds.
// The list is not sorted. Pure.
std::vector<Event> events(const CursorTrack& track, const TimeMap& map, bool keySounds, bool clickSounds,
                          const std::vector<std::pair<double, double>>& highlights);

// The pointer's speed from recording second `from` to `to`, one value per 5 ms, smoothed and
// scaled so that its largest value is 1; all zeros when the pointer hardly moves. None when the
// record has at most one pointer sample or `from` is not before `to`. Pure.
std::optional<std::vector<float>> dragSpeed(const CursorTrack& track, double from, double to);

} // namespace qc::SoundEffects
