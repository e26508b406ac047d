#pragma once

namespace qc {
class TimeMap;
}

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The map lanes draw through: the live trim's while a trim or roll is dragged, else the
// preview's; none before the preview has one.
const TimeMap* displayMap(const editor::EditorModel& editor);

// Lanes keep recording times but draw at output times: through the live trim's map while a
// trim or roll is dragged, else the preview's map, else unchanged.
double displayTime(const editor::EditorModel& editor, double source);
// The recording time drawn at an output time, through the same map.
double sourceTime(const editor::EditorModel& editor, double output);

// The canvas frame rate the playhead snaps to (1 when below 2).
int frameGrid(const editor::EditorModel& editor);

} // namespace qc::editorui
