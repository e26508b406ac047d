#pragma once

class QAccessibleInterface;

namespace qc::editorui {

class EditorTimeline;

// The timeline as screen readers see it: a panel whose value is the playhead's time, in
// seconds between the start and the edited length, and as the readout's text.
QAccessibleInterface* makeTimelineAccessible(EditorTimeline* timeline);

} // namespace qc::editorui
