#pragma once

namespace qc::editorui {

// Makes the transcript's words known to screen readers as a read-only text: its caret on the
// selected word (or the one under the playhead), the selected words as its selection, each
// character where it is drawn, so that a reader can go through the narration word by word.
// Call once, from the main thread; the words do so when they are made.
void installTranscriptAccessibility();

} // namespace qc::editorui
