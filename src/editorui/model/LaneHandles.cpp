/*
 * Computes the handles for zoom transitions and webcam section boundaries, and the length a
 * transition drag leads to. A mark from transitionMarks starts a drag in beginTransition, whose
 * result transitionLength turns into a new length for each pointer offset. footageSpan bounds the
 * webcam marks here and the section blocks of the lane.
 */
#include "editorui/model/LaneHandles.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/DisplayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qc::editorui {

std::vector<TransitionMark> transitionMarks(const editor::EditorModel& editor, const LaneFrame& frame)
{
    std::vector<TransitionMark> marks;
    if (!(frame.pps > 0))
        return marks;
    // Zooms never overlap, so a zoom can only touch the one just before it in time; asking the
    // editor only about those keeps a lane of hundreds of zooms cheap to paint.
    std::vector<const ZoomSegment*> byStart;
    for (const auto& zoom : editor.zooms())
        byStart.push_back(&zoom);
    std::sort(byStart.begin(), byStart.end(), [](const ZoomSegment* a, const ZoomSegment* b) { return a->start < b->start; });
    for (std::size_t i = 1; i < byStart.size(); ++i) {
        const auto& zoom = *byStart[i];
        const auto& previous = *byStart[i - 1];
        // Touching is tested in recording time first, then in output time, so zooms separated only
        // by a stretch that takes no output time still get a handle.
        const bool near = std::abs(previous.end - zoom.start) <= 0.02 ||
                          std::abs(displayTime(editor, previous.end) - displayTime(editor, zoom.start)) <= 0.02;
        if (!near || !editor.zoomBefore(zoom))
            continue;
        TransitionMark mark;
        mark.id = zoom.id;
        mark.seam = displayTime(editor, zoom.start);
        // Without a transition both ends fall on the seam, which leaves a handle of minimum width.
        const auto span = editor.transitionOutput(zoom).value_or(std::pair(mark.seam, mark.seam));
        mark.from = span.first;
        mark.to = span.second;
        // Centred on the transition, not the seam. From 4.0 to 4.5 s at 100 points per second it
        // is 50 pt wide and labelled 0.50s; at 20 it would be 10, so it becomes 14 with no label.
        mark.width = std::max(frame.pps * (mark.to - mark.from), TransitionMark::minWidth);
        mark.left = frame.viewX((mark.from + mark.to) / 2) - mark.width / 2;
        if (mark.width > TransitionMark::labelFrom) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2fs", mark.to - mark.from);
            mark.label = zoom.ease < 0.01 ? std::string("Cut") : std::string(text);
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

TransitionDrag beginTransition(const TransitionMark& mark, double zoomEase, double startTime)
{
    TransitionDrag drag;
    // The drawn length is the starting point; the zoom's own ease serves only when the mark has no
    // length.
    drag.ease = mark.to > mark.from ? mark.to - mark.from : zoomEase;
    drag.side = mark.seam <= startTime ? 1 : -1;
    return drag;
}

double transitionLength(const TransitionDrag& drag, double dx, double pps, double limit)
{
    // The change counts twice because both ends move. Starting at 0.5 s, 10 pt outward at 100
    // points per second gives 0.7 s on either side, as the side's sign cancels that of dx. The
    // scale must be above zero.
    const double g = drag.ease + drag.side * 2 * dx / pps;
    if (g < 0.04)
        return 0;
    return std::min(g, std::min(limit, 2.0));
}

std::pair<double, double> footageSpan(const editor::EditorModel& editor)
{
    if (const auto& footage = editor.cameraFootage())
        return {displayTime(editor, footage->first), displayTime(editor, footage->second)};
    // Without footage the span runs from zero to the layout map's output length, else the time
    // map's, else the plain duration.
    const auto& map = editor.layoutMap() ? editor.layoutMap() : editor.timeMap();
    return {0, map ? map->outputDuration() : editor.duration()};
}

std::vector<CameraCutMark> cameraCutMarks(const editor::EditorModel& editor, const LaneFrame& frame)
{
    std::vector<CameraCutMark> marks;
    if (!(frame.pps > 0))
        return marks;
    const auto [fs, fe] = footageSpan(editor);
    const auto& sections = editor.cameraSections();
    // Starts at the second section, since a boundary belongs to the section that begins there and
    // carries its id and cut flag.
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const double b = displayTime(editor, sections[i].start);
        if (fs < b && b < fe)
            marks.push_back({sections[i].id, frame.viewX(b), sections[i].cut});
    }
    return marks;
}

} // namespace qc::editorui
