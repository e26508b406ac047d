/*
 * Decides what the editor shows while the pointer moves over the lanes. hoverShow picks the ghost
 * block and the preview time without changing the editor, and applyHover writes them into it.
 */
#include "editorui/model/TimelineHover.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/DisplayTime.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

HoverShow hoverShow(const editor::EditorModel& editor, double t, bool overZoomLane)
{
    for (const auto& zoom : editor.zooms())
        if (t >= displayTime(editor, zoom.start) && t <= displayTime(editor, zoom.end))
            return {std::nullopt, t};
    if (!overZoomLane)
        return {std::nullopt, t};
    // The proposal is asked for in source time, so the pointer's output time is converted first
    // and the block's ends are converted back below.
    auto proposal = editor.proposedZoom(sourceTime(editor, t - 0.5), 4);
    if (!proposal)
        return {std::nullopt, t};
    const double s = displayTime(editor, proposal->start);
    const double e = displayTime(editor, proposal->end);
    // Right after another block the camera is already in, so the start is what it shows.
    bool joined = false;
    for (const auto& zoom : editor.zooms())
        if (zoom.id != proposal->id && std::abs(displayTime(editor, zoom.end) - s) <= 0.01)
            joined = true;
    // A block from 10 to 14 with an ease of 1 previews at 11; an ease of 3 is capped at the
    // middle, 12.
    const double at = joined ? s : s + std::min((e - s) / 2, proposal->ease);
    return {proposal, at};
}

void applyHover(editor::EditorModel& editor, std::optional<double> t, bool overZoomLane)
{
    if (!t) {
        editor.setHoverOutputTime(std::nullopt);
        editor.setGhostZoom(std::nullopt);
        editor.endPreview();
        return;
    }
    editor.setHoverOutputTime(*t);
    if (editor.isDraggingBlock())
        return;
    auto show = hoverShow(editor, *t, overZoomLane);
    editor.setGhostZoom(show.ghost);
    editor.preview(show.previewAt);
}

} // namespace qc::editorui
