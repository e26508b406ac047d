#pragma once

#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/EditCall.h"
#include "agent/tools/edit/SpeechSafeEdges.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qc::agent::editing {

// How much the picture jumps across a cut, on 64 x 36 grey thumbnails, and with `seamless`
// the edges within 0.5 s of the asked ones where it shows least. None, with nothing to say,
// for a cut at the very start or end of the recording or when the pictures cannot be read.
std::optional<MovedEdges> seam(EditCall& call, double start, double end, const std::vector<Span>& others,
                               bool seamless);

// The mean absolute difference of two thumbnails, 0...1; 1 when they cannot be compared.
double thumbnailDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

} // namespace qc::agent::editing
