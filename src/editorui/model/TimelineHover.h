#pragma once

#include "model/zoom/ZoomSegment.h"

#include <optional>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// What hovering an output time shows: a ghost zoom block where one would fit, and the frame
// to preview.
struct HoverShow {
    std::optional<ZoomSegment> ghost;
    double previewAt = 0;
};

// Over an existing zoom block the frame under the pointer; over an empty stretch of the zoom
// lane the proposed block and the frame where it has finished easing in; elsewhere the frame
// under the pointer.
HoverShow hoverShow(const editor::EditorModel& editor, double t, bool overZoomLane);

// Applies a hover to the editor: the hover time, the ghost block and the preview. None: the
// pointer left the lanes.
void applyHover(editor::EditorModel& editor, std::optional<double> t, bool overZoomLane);

} // namespace qc::editorui
