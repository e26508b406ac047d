#pragma once

#include "model/package/RecordingProject.h"
#include "model/pointer/CaretSample.h"
#include "model/pointer/CursorTrack.h"

#include <vector>

namespace qc::agent {

// The take's text carets by time, as the editor follows them: the accessibility carets (stuck
// ones demoted to line hints), merged with the carets found in the video where the editor looks
// for them and "carets.cast" is current for this pointer record.
std::vector<CaretSample> recordingCarets(const RecordingProject& project, const CursorTrack& track);

} // namespace qc::agent
