/*
 * Keeps the single timeline selection in step with the document and carries out what is done to
 * it: selecting, dragging, Escape, delete, and copying and pasting a zoom. Changes to the
 * selection here end in setSelection, which also opens or closes the selection's editor unless the
 * change is quiet or a block is being dragged. Segments and splits have no id and are matched by
 * time, so after an edit reconcileSelection has to look for the item again or let it go. Edits go
 * through the model's setters and are never written into the document directly.
 */
#include "editor/model/EditorModel.h"

#include "editor/model/SameTime.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace qc::editor {
namespace {

// A split that an undo moved is followed when it stays this close.
constexpr double splitFollow = 0.5;
// Pieces of the timeline no longer than this are not segments: splits at 4.0 and 4.005 leave
// nothing selectable between them.
constexpr double shortestSegment = 0.01;

bool near(double a, double b) { return std::abs(a - b) <= sameTime; }

template <class T>
bool hasId(const std::vector<T>& items, const Uuid& id)
{
    return std::any_of(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
}

template <class T>
std::vector<T> without(std::vector<T> items, const Uuid& id)
{
    std::erase_if(items, [&](const T& item) { return item.id == id; });
    return items;
}

// A zoom block from clipboard text, which any program may have written: only finite times and
// a positive length, every setting within the range the editor offers.
std::optional<ZoomSegment> pastedZoom(const std::string& text)
{
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object and so is refused below.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    auto zoom = ZoomSegment::fromJson(parsed);
    if (!zoom)
        return std::nullopt;
    auto z = *zoom;
    // This has to come before the clamps, because std::clamp hands a NaN back unchanged.
    for (double value : {z.start, z.end, z.scale, z.caretAnchorX, z.caretAnchorY, z.edgeTrim, z.focusX, z.focusY, z.ease})
        if (!std::isfinite(value))
            return std::nullopt;
    // Two finite times can still lie so far apart that their difference overflows to infinity,
    // hence the second test.
    if (!(z.end - z.start > 0) || !std::isfinite(z.end - z.start))
        return std::nullopt;
    // Out-of-range settings are pulled in rather than refused: a scale of 50 becomes 10 and one of
    // 0.5 becomes 1.1.
    z.scale = std::clamp(z.scale, 1.1, 10.0);
    z.ease = std::clamp(z.ease, 0.0, 2.0);
    z.focusX = std::clamp(z.focusX, 0.0, 1.0);
    z.focusY = std::clamp(z.focusY, 0.0, 1.0);
    z.caretAnchorX = std::clamp(z.caretAnchorX, 0.0, 1.0);
    z.caretAnchorY = std::clamp(z.caretAnchorY, 0.0, 1.0);
    z.edgeTrim = std::clamp(z.edgeTrim, 0.0, 30.0);
    return z;
}

} // namespace

void EditorModel::setSelection(std::optional<Selection> value)
{
    if (!assign(selection_, std::move(value), Field::selection))
        return;
    if (quietSelection_ || isDraggingBlock_)
        return;
    // A keyframe closes the editor, any other item opens it, and an empty selection closes it.
    if (selection_ && selection_->kind == Selection::Kind::keyframe)
        setShowsSelectionEditor(false);
    else
        setShowsSelectionEditor(selection_.has_value());
}

void EditorModel::setSelectionQuietly(std::optional<Selection> value)
{
    quietSelection_ = true;
    setSelection(std::move(value));
    quietSelection_ = false;
}

void EditorModel::setShowsSelectionEditor(bool value) { assign(showsSelectionEditor_, value, Field::showsSelectionEditor); }

void EditorModel::select(const Selection& item)
{
    if (desktop_ && desktop_->controlHeld())
        return;
    const auto kind = item.kind;
    // In keyframe mode segments, cuts and splits cannot be selected, while the other kinds still
    // can.
    if (isKeyframeMode_ && (kind == Selection::Kind::segment || kind == Selection::Kind::cut || kind == Selection::Kind::split))
        return;
    // Selecting the selected item again keeps it and toggles its editor.
    if (selection_ == item) {
        setShowsSelectionEditor(!showsSelectionEditor_);
        return;
    }
    setSelection(item);
}

void EditorModel::dragSelect(const Selection& item)
{
    if (selection_ == item)
        return;
    // While the editor is open for another item, the dragged one is only noted, so the editor does
    // not jump to it; applyPendingDragSelection can select it later.
    if (showsSelectionEditor_ && selection_) {
        pendingDragSelection_ = item;
        return;
    }
    setSelection(item);
}

// The item may have been removed since it was noted; the present selection then stays.
void EditorModel::applyPendingDragSelection(Selection item)
{
    if (exists(item))
        setSelection(item);
}

bool EditorModel::exists(const Selection& item) const
{
    switch (item.kind) {
    case Selection::Kind::keyframe:
        return doc_.cursorKeyframes && hasId(*doc_.cursorKeyframes, item.id);
    case Selection::Kind::cameraSection:
        return hasId(doc_.cameraSections, item.id);
    case Selection::Kind::zoom:
        return hasId(doc_.zooms, item.id);
    case Selection::Kind::typing:
        return hasId(doc_.typing, item.id);
    case Selection::Kind::cut:
        return hasId(doc_.cuts, item.id);
    case Selection::Kind::cursorHide:
        return hasId(doc_.cursorHides, item.id);
    // Segments are computed, not stored, and both ends must match. When a split at one end moves,
    // the old segment no longer exists, which makes reconcileSelection look for its successor.
    case Selection::Kind::segment: {
        const auto all = segments();
        return std::any_of(all.begin(), all.end(), [&](const Segment& s) { return near(s.start, item.start) && near(s.end, item.end); });
    }
    case Selection::Kind::split:
        return std::any_of(doc_.splits.begin(), doc_.splits.end(), [&](double s) { return near(s, item.time()); });
    }
    return false;
}

// Cuts the recording at its splits and leaves out the pieces that are removed. With a duration of
// 10, splits at 4 and 7 and a cut from 4 to 7, the result is 0 to 4 and 7 to 10.
std::vector<EditorModel::Segment> EditorModel::segments() const
{
    std::vector<double> bounds{0};
    // Splits on or outside the ends are dropped, so 0 stays first and the duration can be appended
    // after the sort.
    for (double s : doc_.splits)
        if (s > 0 && s < duration_)
            bounds.push_back(s);
    std::sort(bounds.begin() + 1, bounds.end());
    bounds.push_back(duration_);
    std::vector<Segment> result;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const Segment candidate{bounds[i], bounds[i + 1]};
        if (candidate.end - candidate.start <= shortestSegment)
            continue;
        // One cut must cover the whole piece to hide it. A piece from 4 to 7 stays listed with
        // cuts 4 to 5 and 5 to 7.
        const bool covered = std::any_of(doc_.cuts.begin(), doc_.cuts.end(), [&](const CutEdit& c) {
            return c.start <= candidate.start + sameTime && c.end >= candidate.end - sameTime;
        });
        if (!covered)
            result.push_back(candidate);
    }
    return result;
}

// Follows a split or segment that an edit moved. The other kinds are found by id, so once the id
// is gone the selection is cleared.
void EditorModel::reconcileSelection()
{
    if (reconcilePaused_ || !selection_ || exists(*selection_))
        return;
    std::optional<Selection> replacement;
    const auto old = *selection_;
    if (old.kind == Selection::Kind::split) {
        std::optional<double> nearest;
        for (double s : doc_.splits)
            if (!nearest || std::abs(s - old.time()) < std::abs(*nearest - old.time()))
                nearest = s;
        // The distance must be under half a second: a split selected at 4.0 is followed to 4.3 but
        // not to 4.5.
        if (nearest && std::abs(*nearest - old.time()) < splitFollow)
            replacement = Selection::split(*nearest);
    } else if (old.kind == Selection::Kind::segment) {
        const auto all = segments();
        // A segment that kept one end comes first: when the split at 7 goes, a selected 4 to 7
        // becomes 4 to 10. If neither end is left, the segment holding the old middle, 5.5, is
        // taken.
        auto sharing = std::find_if(all.begin(), all.end(), [&](const Segment& s) { return near(s.start, old.start) || near(s.end, old.end); });
        if (sharing == all.end()) {
            const double middle = (old.start + old.end) / 2;
            sharing = std::find_if(all.begin(), all.end(), [&](const Segment& s) { return s.start <= middle && middle <= s.end; });
        }
        if (sharing != all.end())
            replacement = Selection::segment(sharing->start, sharing->end);
    }
    // A quiet change leaves the editor as it was while the item is followed. It does not close the
    // editor either, so that is done separately when nothing replaces the item.
    setSelectionQuietly(replacement);
    if (!replacement)
        setShowsSelectionEditor(false);
}

std::optional<Uuid> EditorModel::selectedZoomID() const
{
    return selection_ && selection_->kind == Selection::Kind::zoom ? std::optional(selection_->id) : std::nullopt;
}

std::optional<Uuid> EditorModel::selectedTypingID() const
{
    return selection_ && selection_->kind == Selection::Kind::typing ? std::optional(selection_->id) : std::nullopt;
}

std::optional<Uuid> EditorModel::selectedCursorHideID() const
{
    return selection_ && selection_->kind == Selection::Kind::cursorHide ? std::optional(selection_->id) : std::nullopt;
}

// Passing none clears the selection only if a zoom is selected, so a selected cut survives it. The
// typing and cursor hide setters keep the same rule for their kinds.
void EditorModel::setSelectedZoomID(std::optional<Uuid> id)
{
    if (id)
        setSelection(Selection::zoom(*id));
    else if (selectedZoomID())
        setSelection(std::nullopt);
}

void EditorModel::setSelectedTypingID(std::optional<Uuid> id)
{
    if (id)
        setSelection(Selection::typing(*id));
    else if (selectedTypingID())
        setSelection(std::nullopt);
}

void EditorModel::setSelectedCursorHideID(std::optional<Uuid> id)
{
    if (id)
        setSelection(Selection::cursorHide(*id));
    else if (selectedCursorHideID())
        setSelection(std::nullopt);
}

// Undoes one layer per call: the open editor, then the selection, then keyframe mode. In keyframe
// mode the selection goes at once, even with its editor open. False means there was nothing to
// leave.
bool EditorModel::escape()
{
    if (selection_ && showsSelectionEditor_ && !isKeyframeMode_) {
        setShowsSelectionEditor(false);
        return true;
    }
    if (selection_) {
        setSelection(std::nullopt);
        return true;
    }
    if (isKeyframeMode_) {
        toggleKeyframeMode();
        return true;
    }
    return false;
}

void EditorModel::deleteSelection()
{
    if (selection_) {
        // The copy keeps the id and times usable even if a setter below changes the selection.
        const auto item = *selection_;
        switch (item.kind) {
        case Selection::Kind::keyframe:
            // At least one keyframe must remain, so the last one is not deleted.
            if (doc_.cursorKeyframes && doc_.cursorKeyframes->size() >= 2)
                setCursorKeyframes(without(*doc_.cursorKeyframes, item.id));
            break;
        case Selection::Kind::cameraSection:
            mergeCameraSection(item.id);
            break;
        case Selection::Kind::zoom:
            setZooms(without(doc_.zooms, item.id));
            break;
        case Selection::Kind::typing:
            setTypingEdits(without(doc_.typing, item.id));
            break;
        case Selection::Kind::segment:
            // The only remaining segment is not cut, which would leave no clip. The selection is
            // still cleared afterwards.
            if (segments().size() >= 2)
                cut(item.start, item.end);
            break;
        case Selection::Kind::cut:
            setCuts(without(doc_.cuts, item.id));
            break;
        case Selection::Kind::split: {
            auto splits = doc_.splits;
            // Splits have no id, so every split within the tolerance of the selected time goes.
            std::erase_if(splits, [&](double s) { return near(s, item.time()); });
            setSplits(std::move(splits));
            break;
        }
        case Selection::Kind::cursorHide:
            setCursorHides(without(doc_.cursorHides, item.id));
            break;
        }
    }
    setSelection(std::nullopt);
}

bool EditorModel::copySelectedZoom()
{
    const auto id = selectedZoomID();
    if (!id || !desktop_)
        return false;
    auto it = std::find_if(doc_.zooms.begin(), doc_.zooms.end(), [&](const ZoomSegment& z) { return z.id == *id; });
    if (it == doc_.zooms.end())
        return false;
    desktop_->setZoomJson(it->toJson().dump());
    return true;
}

// False means that there was no usable zoom to paste; a lack of room counts as handled, with a
// status message.
bool EditorModel::pasteZoom()
{
    if (!desktop_)
        return false;
    const auto text = desktop_->zoomJson();
    if (!text)
        return false;
    const auto pasted = pastedZoom(*text);
    if (!pasted)
        return false;
    // Only the length of the copied block counts here, not its old place: a zoom from 2 to 5 asks
    // for 3 seconds at the playhead.
    const auto proposal = proposedZoom(currentTime_, pasted->end - pasted->start);
    if (!proposal) {
        setEditStatus("No room for a zoom there.");
        return true;
    }
    auto block = *pasted;
    // A new id keeps the copy distinct from its source, and from a second paste of the same text.
    block.id = Uuid::make();
    block.start = proposal->start;
    block.end = proposal->end;
    auto zooms = doc_.zooms;
    zooms.push_back(block);
    setZooms(std::move(zooms));
    setSelectedZoomID(block.id);
    return true;
}

} // namespace qc::editor
