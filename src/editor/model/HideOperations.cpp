/*
 * Adds, moves and resizes the stretches in which the pointer is hidden. Limits and lengths are
 * worked out in output time, then converted back to the source time that the document stores.
 * Drags start from the list as it was when the drag began and write only the dragged hide into the
 * current list.
 */
#include "editor/model/EditorModel.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {
namespace {

constexpr double shortestHide = 0.3;

} // namespace

// Finds the free gap around the given time and fits the hide into it, sliding it earlier if
// needed. With hides at 2 to 4 and 6 to 8 in output time, a length of 1 asked for at 5.5 gives 5
// to 6.
void EditorModel::addCursorHide(double at, double length)
{
    const double a = toOutput(at);
    const double timelineEnd = outputEnd();
    double before = 0;
    double after = timelineEnd;
    for (const auto& h : doc_.cursorHides) {
        const double start = toOutput(h.start);
        if (start <= a)
            before = std::max(before, toOutput(h.end));
        else
            after = std::min(after, start);
    }
    // A time inside an existing hide lies before that hide's end and is refused.
    if (a >= before && std::isfinite(a) && std::isfinite(length)) {
        const double start = std::max(before, std::min(after - length, a));
        const double end = std::min(start + length, after);
        if (end - start >= shortestHide) {
            CursorHide hide;
            hide.id = Uuid::make();
            hide.start = toSource(start);
            hide.end = toSource(end);
            // The length was checked in output time; the stored source times must also keep their
            // order.
            if (hide.end > hide.start) {
                auto hides = doc_.cursorHides;
                hides.push_back(hide);
                // Moving and resizing take the neighbours by index, so the list is kept in order
                // of start.
                std::stable_sort(hides.begin(), hides.end(), [](const CursorHide& x, const CursorHide& y) { return x.start < y.start; });
                setCursorHides(std::move(hides));
                setSelectedCursorHideID(hide.id);
                return;
            }
        }
    }
    setEditStatus("No room to hide the cursor there.");
}

namespace {

// Writes a hide recomputed from the drag's starting list into the live list, by id, so that
// changes made to other hides during the drag stay.
std::optional<std::vector<CursorHide>> withHide(std::vector<CursorHide> live, const CursorHide& hide)
{
    auto it = std::find_if(live.begin(), live.end(), [&](const CursorHide& h) { return h.id == hide.id; });
    // Gives none when the hide was removed during the drag or has no length left, and the document
    // then stays unchanged.
    if (it == live.end() || !(hide.end > hide.start))
        return std::nullopt;
    *it = hide;
    return live;
}

} // namespace

// The offset is the whole distance since the drag began, not a step, so repeated calls do not add
// up.
void EditorModel::moveCursorHide(const Uuid& id, const std::vector<CursorHide>& atStart, double offset)
{
    auto it = std::find_if(atStart.begin(), atStart.end(), [&](const CursorHide& h) { return h.id == id; });
    if (it == atStart.end() || !std::isfinite(offset))
        return;
    const auto i = std::size_t(it - atStart.begin());
    const double s0 = toOutput(it->start);
    const double length = toOutput(it->end) - s0;
    const double before = i > 0 ? toOutput(atStart[i - 1].end) : 0;
    const double after = i + 1 < atStart.size() ? toOutput(atStart[i + 1].start) : outputEnd();
    // The hide keeps its length and stops at its neighbours. With free space from 2 to 10, a hide
    // at 4 to 6 dragged by 7 would start at 11 but is held at 8.
    const double start = std::min(std::max(before, after - length), std::max(before, s0 + offset));
    auto hide = *it;
    hide.start = toSource(start);
    hide.end = toSource(start + length);
    // The hide as it stands is handed to rememberDragged before the setter replaces it.
    auto live = std::find_if(doc_.cursorHides.begin(), doc_.cursorHides.end(), [&](const CursorHide& h) { return h.id == id; });
    if (live != doc_.cursorHides.end())
        rememberDragged(*live);
    if (auto hides = withHide(doc_.cursorHides, hide))
        setCursorHides(std::move(*hides));
}

void EditorModel::resizeCursorHide(const Uuid& id, Edge edge, const std::vector<CursorHide>& atStart, double offset)
{
    auto it = std::find_if(atStart.begin(), atStart.end(), [&](const CursorHide& h) { return h.id == id; });
    if (it == atStart.end() || !std::isfinite(offset))
        return;
    const auto i = std::size_t(it - atStart.begin());
    auto hide = *it;
    if (edge == Edge::trailing) {
        const double after = i + 1 < atStart.size() ? toOutput(atStart[i + 1].start) : outputEnd();
        // For a hide at 4 to 6 with the next at 8, an offset of 5 stops the end at 8, and one of
        // -5 stops it at 4.3, the shortest length.
        hide.end = toSource(std::max(toOutput(it->start) + shortestHide, std::min(after, toOutput(it->end) + offset)));
    } else {
        const double before = i > 0 ? toOutput(atStart[i - 1].end) : 0;
        // The leading edge mirrors this: on a hide at 4 to 6, an offset of 3 stops the start at
        // 5.7.
        hide.start = toSource(std::min(toOutput(it->end) - shortestHide, std::max(before, toOutput(it->start) + offset)));
    }
    auto live = std::find_if(doc_.cursorHides.begin(), doc_.cursorHides.end(), [&](const CursorHide& h) { return h.id == id; });
    if (live != doc_.cursorHides.end())
        rememberDragged(*live);
    if (auto hides = withHide(doc_.cursorHides, hide))
        setCursorHides(std::move(*hides));
}

} // namespace qc::editor
