#pragma once

namespace qc::editorui {

// Makes the lane area known to screen readers as a list of its lanes and the blocks in view,
// each with a name and its time span as value, and the timeline with the playhead's time as its
// value. Call once after the application is made.
void installLaneAccessibility();

} // namespace qc::editorui
