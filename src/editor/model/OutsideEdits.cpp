#include "editor/model/EditorModel.h"

#include "base/log/Log.h"
#include "model/edits/EditMerge.h"
#include "model/edits/EditStore.h"
#include "platform/files/ReadFile.h"

namespace qc::editor {

void EditorModel::folderChanged()
{
    reloadExternalEdits();
}

void EditorModel::reloadExternalEdits()
{
    checkClaudeMarker();
    const auto bytes = files::readFile(EditStore::location(project_));
    if (!bytes || (lastWrittenEdits_ && *bytes == *lastWrittenEdits_))
        return;
    auto theirs = EditDocument::decode(*bytes);
    if (!theirs)
        return; // the autosave deals with a file it cannot read

    EditDocument next = *theirs;
    bool localChanges = false;
    if (lastWrittenEdits_) {
        if (auto mine = doc_.encode()) {
            if (auto merged = EditMerge::merge(*lastWrittenEdits_, *mine, *bytes)) {
                if (auto document = EditDocument::decode(*merged)) {
                    next = std::move(*document);
                    localChanges = next != *theirs;
                }
            }
        }
    }
    lastWrittenEdits_ = *bytes;
    lastWrittenDocument_ = *theirs;
    // A readable file replaced the damaged one: there is nothing left to protect.
    keepingDamagedFile_ = false;

    if (next == doc_) {
        if (localChanges)
            writeEdits(next);
        return;
    }
    saveTask_.reset();
    historyTask_.reset();
    commitHistory();
    undoStack_.push_back(committed_);
    redoStack_.clear();
    apply(next);
    if (localChanges) {
        Log::write("edits from outside merged with changes made here");
        writeEdits(next);
    }
    // The writer is named as its marker file names it; an unnamed one is not guessed at.
    setEditStatus(claudeAgent_ ? "Edits changed from outside Quellcast (" + *claudeAgent_ + "). Ctrl+Z undoes them."
                               : std::string("Edits changed from outside Quellcast. Ctrl+Z undoes them."));
    Log::write("edits reloaded from disk (external change)");
}

} // namespace qc::editor
