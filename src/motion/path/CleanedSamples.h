#pragma once

#include "model/pointer/CursorTrack.h"

#include <memory>
#include <vector>

namespace qc {

// A record's pointer samples as `CursorPath::cleaned` gives them, kept for the last two records
// and pauses asked for: the path the video draws, its listing for an agent and the rests found
// in it all start from them, and cleaning a long take's samples costs tens of milliseconds each
// time. Any thread.
std::shared_ptr<const std::vector<CursorSample>> cleanedSamples(const std::shared_ptr<const CursorTrack>& track,
                                                                double minStop);

} // namespace qc
