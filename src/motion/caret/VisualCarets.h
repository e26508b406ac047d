#pragma once

#include "model/pointer/CaretSample.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qc::VisualCarets {

// The accessibility carets by time, with every run of exact carets on one line that never
// moved while at least four characters or spaces were typed demoted to line hints (exact
// false): some applications report a caret that stays put. `kinds` are raw key kinds, one per
// key; without them, or with another count, the samples come back unchanged. Samples with a
// time that is not a number are left out.
std::vector<CaretSample> withoutStuckCarets(std::vector<CaretSample> samples, std::span<const double> keys,
                                            const std::optional<std::vector<std::int64_t>>& kinds);

// The accessibility and the video carets in one list by time: a video caret found within
// 0.05 s before to 0.35 s after an exact accessibility caret gives way to it, and a field
// rectangle gives way to a video caret less than a second from it.
std::vector<CaretSample> merged(std::span<const CaretSample> accessibility, std::span<const CaretSample> visual);

} // namespace qc::VisualCarets
