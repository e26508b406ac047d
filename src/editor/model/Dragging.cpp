/*
 * Makes timeline drags cancellable with Escape. beginDrag starts the key watch, and the operations
 * that change an item call rememberDragged first, so its state before the drag is kept. Escape
 * puts those items back through the normal setters, and endDrag clears everything and reports
 * whether the drag was cancelled. A set escapeWatch_ also marks that a drag is running.
 */
#include "editor/model/EditorModel.h"

#include <algorithm>

namespace qc::editor {
namespace {

template <class T>
void remember(std::vector<T>& store, const T& item, bool dragging)
{
    if (!dragging)
        return;
    // Only the first state of an item counts: a block dragged from 2.0 through 2.5 to 3.0 keeps
    // 2.0, although each move calls this.
    if (std::none_of(store.begin(), store.end(), [&](const T& kept) { return kept.id == item.id; }))
        store.push_back(item);
}

// The live list with each kept item put back in place of the item with its id; items that have
// gone meanwhile stay gone.
template <class T>
std::vector<T> restored(std::vector<T> live, const std::vector<T>& kept)
{
    for (const auto& item : kept) {
        auto it = std::find_if(live.begin(), live.end(), [&](const T& l) { return l.id == item.id; });
        if (it != live.end())
            *it = item;
    }
    return live;
}

} // namespace

void EditorModel::rememberDragged(const ZoomSegment& block) { remember(draggedZooms_, block, isDragging()); }
void EditorModel::rememberDragged(const CursorHide& hide) { remember(draggedHides_, hide, isDragging()); }
void EditorModel::rememberDragged(const TypingEdit& edit) { remember(draggedTyping_, edit, isDragging()); }
void EditorModel::rememberDragged(const CameraSection& section) { remember(draggedSections_, section, isDragging()); }

void EditorModel::restoreDragged()
{
    // Each list is merged into the live one, so items added or changed by others during the drag
    // survive.
    if (!draggedZooms_.empty())
        setZooms(restored(doc_.zooms, draggedZooms_));
    if (!draggedHides_.empty())
        setCursorHides(restored(doc_.cursorHides, draggedHides_));
    if (!draggedTyping_.empty())
        setTypingEdits(restored(doc_.typing, draggedTyping_));
    if (!draggedSections_.empty())
        setCameraSections(restored(doc_.cameraSections, draggedSections_));
}

void EditorModel::beginDrag(std::function<void()> onCancel)
{
    // A second start during a running drag is ignored together with its onCancel; clearing the
    // lists here would lose the states already kept.
    if (escapeWatch_)
        return;
    dragCancelled_ = false;
    dragCancel_ = std::move(onCancel);
    draggedZooms_.clear();
    draggedHides_.clear();
    draggedTyping_.clear();
    draggedSections_.clear();
    // The watch is owned by the model, so a shared pointer in its callback could keep the model
    // alive through itself.
    std::weak_ptr<EditorModel> weak = weak_from_this();
    auto onEscape = [weak] {
        if (auto self = weak.lock())
            self->dragEscaped();
    };
    if (desktop_)
        escapeWatch_ = desktop_->watchEscape(onEscape);
    if (!escapeWatch_) {
        // Without a desktop there is no key to watch, but the drag still runs.
        struct NoWatch final : EscapeWatch {};
        escapeWatch_ = std::make_unique<NoWatch>();
    }
}

void EditorModel::dragEscaped()
{
    if (!escapeWatch_ || dragCancelled_)
        return;
    // Set before the restore and the callback, so a further Escape does nothing. The watch stays
    // until endDrag, as the pointer may still be down.
    dragCancelled_ = true;
    restoreDragged();
    if (dragCancel_)
        dragCancel_();
    endPreview();
}

bool EditorModel::endDrag()
{
    escapeWatch_.reset();
    dragCancel_ = nullptr;
    draggedZooms_.clear();
    draggedHides_.clear();
    draggedTyping_.clear();
    draggedSections_.clear();
    // Read before the reset, as it is both the return value and the condition for the pending
    // selection.
    const bool cancelled = dragCancelled_;
    dragCancelled_ = false;
    if (pendingDragSelection_) {
        auto item = *pendingDragSelection_;
        pendingDragSelection_.reset();
        // A cancelled drag drops its pending selection.
        if (!cancelled) {
            // After the event that ended the drag, as the timeline expects.
            std::weak_ptr<EditorModel> weak = weak_from_this();
            pendingSelectionTask_ = clock_->after(std::chrono::milliseconds(0), [weak, item] {
                if (auto self = weak.lock()) {
                    self->pendingSelectionTask_.reset();
                    self->applyPendingDragSelection(item);
                }
            });
        }
    }
    return cancelled;
}

} // namespace qc::editor
