#pragma once

namespace qc::editorui {

// The inspector panels of the editor's look column, in the order of its rail.
enum class LookPanel { text, canvas, cursor, webcam, audio, subtitles, transcript };

} // namespace qc::editorui
