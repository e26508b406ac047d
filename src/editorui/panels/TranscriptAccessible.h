#pragma once

namespace qc::editorui {

// Makes the transcript's words known to screen readers as a list, a list item a word in
// reading order: named by its text, described by what it is drawn as (cut out, corrected,
// styled), selected while it is among the selected words, and focused while it is the end of
// the selection the keys move, so that a reader hears each word once as it is reached. Call
// once, from the main thread; the words do so when they are made.
void installTranscriptAccessibility();

} // namespace qc::editorui
