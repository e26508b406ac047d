/*
 * Keeps undo and redo as whole copies of the document, with committed_ as the last recorded state
 * and doc_ as the live one. An edit starts a short delay, after which commitHistory pushes the old
 * committed_, so edits in quick succession share one step. While a block is dragged nothing is
 * committed; the end of the drag starts the delay again.
 */
#include "editor/model/EditorModel.h"

#include <chrono>

namespace qc::editor {
namespace {

constexpr std::chrono::milliseconds historyDelay{450};
constexpr std::size_t historyLimit = 200;

} // namespace

void EditorModel::recordHistory()
{
    if (applyingHistory_)
        return;
    updateHistoryFlags();
    startHistoryCommit();
}

void EditorModel::startHistoryCommit()
{
    historyTask_.reset();
    historyTask_ = clock_->after(historyDelay, [self = shared_from_this()] {
        self->historyTask_.reset();
        self->commitHistory();
    });
}

void EditorModel::setDraggingBlock(bool dragging)
{
    const bool ended = isDraggingBlock_ && !dragging;
    isDraggingBlock_ = dragging;
    if (ended && !applyingHistory_) {
        updateHistoryFlags();
        startHistoryCommit();
    }
}

void EditorModel::commitHistory()
{
    if (isDraggingBlock_ || doc_ == committed_)
        return;
    undoStack_.push_back(std::move(committed_));
    if (undoStack_.size() > historyLimit)
        undoStack_.pop_front();
    redoStack_.clear();
    committed_ = doc_;
    updateHistoryFlags();
}

void EditorModel::updateHistoryFlags()
{
    // Edits still waiting for the delay count as undoable, because step commits them before it
    // looks at the stack.
    setCanUndo(!undoStack_.empty() || doc_ != committed_);
    setCanRedo(!redoStack_.empty());
}

void EditorModel::undo() { step(true); }
void EditorModel::redo() { step(false); }

void EditorModel::step(bool backwards)
{
    historyTask_.reset();
    // A pending edit becomes its own step first, so undo takes back just that edit, and redo finds
    // its stack cleared by it.
    commitHistory();
    if (backwards ? undoStack_.empty() : redoStack_.empty())
        return;
    EditDocument target;
    if (backwards) {
        target = std::move(undoStack_.back());
        undoStack_.pop_back();
        redoStack_.push_back(committed_);
    } else {
        target = std::move(redoStack_.back());
        redoStack_.pop_back();
        undoStack_.push_back(committed_);
    }
    apply(target);
}

} // namespace qc::editor
