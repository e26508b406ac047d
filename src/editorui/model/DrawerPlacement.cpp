/*
 * Decides under which lane the drawer opens, which stretch of the edited timeline it belongs to,
 * and where it sits in the visible width. The first two look the selected item up in the model's
 * current lists and give nothing when it is not found. The span is collected in recording time and
 * converted once at the end; placeDrawer then works on plain numbers and needs no model.
 */
#include "editorui/model/DrawerPlacement.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/model/TimelineGeometry.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

using Kind = editor::EditorSelection::Kind;

namespace {

// The return type comes from `list.front()` without calling it, so an empty list is fine and gives
// null. The pointer leads into `list` and must not outlive it.
template <class List>
auto findId(const List& list, const Uuid& id) -> decltype(&list.front())
{
    for (const auto& item : list)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Segments and splits are matched by time, and computed doubles can differ in their last bits, so
// a plain == could miss: 2.0 and 2.0000005 count as equal, 2.0 and 2.00001 do not.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-6;
}

// Both ends have to match, so a selection whose segment has since been split or given another end
// finds nothing.
std::optional<editor::EditorModel::Segment> findSegment(const editor::EditorModel& editor, double start, double end)
{
    for (const auto& segment : editor.segments())
        if (near(segment.start, start) && near(segment.end, end))
            return segment;
    return std::nullopt;
}

} // namespace

std::optional<int> drawerLane(const editor::EditorModel& editor)
{
    const auto& selection = editor.selection();
    if (!editor.showsSelectionEditor() || editor.isKeyframeMode() || !selection)
        return std::nullopt;
    switch (selection->kind) {
    case Kind::keyframe:
        return std::nullopt;
    case Kind::cameraSection:
        if (editor.hasCamera() && findId(editor.cameraSections(), selection->id))
            return webcamLane;
        return std::nullopt;
    case Kind::zoom:
        return findId(editor.zooms(), selection->id) ? std::optional<int>(zoomLane) : std::nullopt;
    case Kind::typing:
        return findId(editor.typingEdits(), selection->id) ? std::optional<int>(typingLane) : std::nullopt;
    case Kind::segment:
        return findSegment(editor, selection->start, selection->end) ? std::optional<int>(clipLane) : std::nullopt;
    case Kind::cut:
        return findId(editor.cuts(), selection->id) ? std::optional<int>(clipLane) : std::nullopt;
    case Kind::split:
        for (double split : editor.splits())
            if (near(split, selection->time()))
                return clipLane;
        return std::nullopt;
    case Kind::cursorHide:
        return findId(editor.cursorHides(), selection->id) ? std::optional<int>(cursorLane) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::pair<double, double>> selectionSpan(const editor::EditorModel& editor)
{
    const auto& selection = editor.selection();
    if (!selection)
        return std::nullopt;
    std::optional<std::pair<double, double>> source;
    switch (selection->kind) {
    case Kind::keyframe:
        break;
    case Kind::cameraSection: {
        const auto& sections = editor.cameraSections();
        // A section's end is not read from the section: it is the start of the next one, or the
        // end of the recording for the last. With starts 0 and 8 in a recording of 20, the spans
        // are 0 to 8 and 8 to 20. This relies on the list being in time order.
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (sections[i].id == selection->id)
                source = std::pair{sections[i].start, i + 1 < sections.size() ? sections[i + 1].start : editor.duration()};
        break;
    }
    case Kind::zoom:
        if (auto* z = findId(editor.zooms(), selection->id))
            source = std::pair{z->start, z->end};
        break;
    case Kind::typing:
        if (auto* t = findId(editor.typingEdits(), selection->id))
            source = std::pair{t->start, t->end};
        break;
    case Kind::segment:
        if (auto segment = findSegment(editor, selection->start, selection->end)) {
            const auto bounds = editor.visibleBounds(*segment);
            source = std::pair{bounds.start, bounds.end};
        }
        break;
    // Both ends are the cut's start, so the pointer aims at one instant instead of a stretch.
    case Kind::cut:
        if (auto* c = findId(editor.cuts(), selection->id))
            source = std::pair{c->start, c->start};
        break;
    case Kind::split:
        for (double split : editor.splits())
            if (near(split, selection->time()))
                source = std::pair{split, split};
        break;
    case Kind::cursorHide:
        if (auto* h = findId(editor.cursorHides(), selection->id))
            source = std::pair{h->start, h->end};
        break;
    }
    if (!source)
        return std::nullopt;
    return std::pair{displayTime(editor, source->first), displayTime(editor, source->second)};
}

DrawerPlace placeDrawer(double width, double measuredWidth, double scrollX, double pps,
                        std::optional<std::pair<double, double>> span)
{
    DrawerPlace place;
    // Until there is a measurement the drawer takes the full width, which leaves no free room and
    // so keeps it at the left edge.
    place.width = measuredWidth > 0 ? std::min(width, measuredWidth) : width;
    const double free = width - place.width;
    if (!span)
        return place;
    // From output seconds to the visible area. With width 800, measured 300, scroll 100, pps 50
    // and a span of 6 to 8, l is 200 and r is 300, so the drawer starts at 186 and its pointer is
    // at 250 - 186 = 64.
    const double l = pps * span->first - scrollX;
    const double r = pps * span->second - scrollX;
    place.left = std::clamp(l - 14, 0.0, std::max(free, 0.0));
    // An item partly in view still gets a pointer, held 18 from the drawer's ends. The min around
    // the max also works for a drawer narrower than 36, where std::clamp would have its bounds
    // crossed.
    if (r >= 0 && l <= width)
        place.pointerX = std::min(place.width - 18, std::max(18.0, (l + r) / 2 - place.left));
    return place;
}

} // namespace qc::editorui
