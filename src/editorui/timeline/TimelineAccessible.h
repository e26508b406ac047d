#pragma once

class QAccessibleInterface;

namespace qc::editorui {

class EditorTimeline;

// The timeline as screen readers see it: stepped like a spin button, its value the playhead's
// time in seconds between the start and the edited length, its text that time as the readout
// shows it.
QAccessibleInterface* makeTimelineAccessible(EditorTimeline* timeline);

} // namespace qc::editorui
