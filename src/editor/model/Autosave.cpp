#include "editor/model/EditorModel.h"

#include "base/log/Log.h"
#include "editor/model/FileAge.h"
#include "model/edits/EditStore.h"
#include "platform/files/ReadFile.h"

#include <algorithm>

namespace qc::editor {
namespace {

using namespace std::chrono_literals;

// Another writer is taken to be in the middle of its work on an unreadable file this young.
constexpr auto freshDamage = 2s;
// A save waits this long for another process's save of the same folder before it tries later.
constexpr EditSaveWait saveWait{200ms, 500ms};

std::chrono::milliseconds retryDelay(int attempt)
{
    return std::min<std::chrono::milliseconds>(2s * (1 << std::min(attempt - 1, 5)), 60s);
}

} // namespace

void EditorModel::scheduleSave(std::chrono::milliseconds delay)
{
    saveTask_.reset();
    saveTask_ = clock_->after(delay, [self = shared_from_this(), document = doc_] {
        self->saveTask_.reset();
        self->writeEdits(document);
    });
}

void EditorModel::saveNow()
{
    saveTask_.reset();
    writeEdits(doc_);
}

void EditorModel::writeEdits(const EditDocument& document)
{
    if (!savesEdits_ || keepingDamagedFile_)
        return;
    auto encoded = document.encode();
    if (!encoded) {
        setStatus(encoded.error());
        return;
    }
    const auto where = EditStore::location(project_);
    const auto bytes = files::readFile(where);
    if (bytes && (!lastWrittenEdits_ || *bytes != *lastWrittenEdits_)) {
        if (EditDocument::decode(*bytes)) {
            Log::write("edits changed outside before a save here: taking the file's version in");
            reloadExternalEdits();
            return;
        }
        const auto age = fileAge(where, clock_->wallNow());
        if (age && *age < freshDamage) {
            // Someone is most likely writing it right now: look again once it has settled.
            scheduleSave(std::max<std::chrono::milliseconds>(freshDamage - *age, 100ms));
            return;
        }
        keepDamagedEdits(*bytes, "");
    } else if (bytes && lastWrittenDocument_ && document == *lastWrittenDocument_) {
        return; // the file already holds this document
    }

    auto& bases = EditStore::bases();
    if (lastWrittenEdits_)
        bases[where] = *lastWrittenEdits_;
    else
        bases.erase(where);
    auto saved = EditStore::save(document, project_, {}, saveWait);
    if (!saved) {
        saveFailed(saved.error().message);
        return;
    }
    lastWrittenEdits_ = bases[where];
    lastWrittenDocument_ = document;
    saveAttempts_ = 0;
    if (saveFailureStatus_ && status_ == saveFailureStatus_)
        setStatus(std::nullopt);
    saveFailureStatus_.reset();
}

void EditorModel::saveFailed(const std::string& reason)
{
    ++saveAttempts_;
    const auto delay = retryDelay(saveAttempts_);
    Log::write("edits: autosave of “" + project_.folder.string() + "” failed, trying again in "
               + std::to_string(delay.count() / 1000) + " s: " + reason);
    saveFailureStatus_ = reason + " Quellcast tries again in " + std::to_string(delay.count() / 1000) + " seconds.";
    setStatus(saveFailureStatus_);
    // The retry saves what the fields hold then; the unwritten edits stay this model's own, as
    // the file still holds what was last written.
    scheduleSave(delay);
}

} // namespace qc::editor
