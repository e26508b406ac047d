#pragma once

#include "media/playback/EditSnapshot.h"
#include "model/edits/EditDocument.h"
#include "model/pointer/CursorTrack.h"
#include "model/screentext/HighlightScript.h"
#include "model/screentext/ImageText.h"

#include <memory>

namespace qc::media {

// A still picture's frames are drawn from its screen text and the highlight performance its
// edits ask for: the performance's pointer record is played over the picture, for the
// performance's length. The editor and the agent server both build them here, so that a
// frame of either draws the same.

// The performance of the edits' highlights with their timing, over the picture's pointer
// record as followed (its stuck carets demoted). Never fails.
HighlightScript highlightPerformance(const ImageText& text, const EditDocument& edits, const CursorTrack& recorded);

// How long a still picture's performance lasts: that depends on its words and the edits'
// highlights with their timing alone, not on the pointer record.
double performanceLength(const ImageText& text, const EditDocument& edits);

// Lays a still picture into a snapshot: its screen text, its performance, and `played`, the
// performance's pointer record (never null; shared, so that builds made from it recognise it),
// as the record the frames are drawn from.
void layStillPicture(EditSnapshot& snapshot, const ImageText& text, const HighlightScript& script,
                     std::shared_ptr<const CursorTrack> played);

} // namespace qc::media
