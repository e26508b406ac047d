#pragma once

#include "model/package/RecordingProject.h"
#include "model/pointer/CaretSample.h"
#include "model/pointer/CursorTrack.h"

#include <span>

namespace qc::editor {

// The text carets a take's zooms follow, in the steps the editor takes: on opening, the stuck
// accessibility carets are demoted; where those carets miss the typing, the carets found in the
// video are merged in once the search (or its cache) has them. The agent's frames and exports
// take the same steps at once, so both follow the same carets.

// The record with every run of exact accessibility carets that never moved through the typing
// demoted to line hints.
CursorTrack withoutStuckCarets(CursorTrack track);

// The carets are looked for in the video: the take has typing, is not a still picture, and more
// than two key presses have no exact caret from the press to 0.3 s after it.
bool needsVisualCarets(const CursorTrack& track, bool stillPicture);

// The record with the carets found in the video merged into its own.
CursorTrack withVisualCarets(const CursorTrack& track, std::span<const CaretSample> visual);

// All of these for a recording as read from "cursor.cast", the video's carets from its
// "carets.cast" where that file is current: the record the editor draws once it has them.
CursorTrack followedCarets(const RecordingProject& project, CursorTrack track, bool stillPicture);

} // namespace qc::editor
