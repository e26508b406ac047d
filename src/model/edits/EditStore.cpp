#include "model/edits/EditStore.h"

#include "model/edits/EditMerge.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/ReadFile.h"

namespace qc {

std::optional<std::map<EditStore::Location, EditDocument>>& EditStore::held()
{
    static std::optional<std::map<Location, EditDocument>> table;
    return table;
}

std::map<EditStore::Location, std::string>& EditStore::bases()
{
    static std::map<Location, std::string> table;
    return table;
}

EditStore::Location EditStore::location(const RecordingProject& project)
{
    return project.url(RecordingProject::DataFile::edits);
}

Result<std::optional<EditDocument>, EditStoreError> EditStore::load(const RecordingProject& project)
{
    const Location where = location(project);
    if (auto& h = held(); h) {
        if (auto it = h->find(where); it != h->end())
            return std::optional<EditDocument>(it->second);
    }
    std::error_code ec;
    if (std::filesystem::is_directory(where, ec))
        return std::optional<EditDocument>();
    auto bytes = files::readFile(where);
    if (!bytes) {
        // Remember that there was no file: should another process create one before this one
        // saves, the save merges with it instead of overwriting it.
        bases().try_emplace(where, std::string());
        return std::optional<EditDocument>();
    }
    auto document = EditDocument::decode(*bytes);
    if (!document)
        return fail(EditStoreError{EditStoreError::Kind::unreadable, document.error()});
    bases().try_emplace(where, std::move(*bytes));
    return std::optional<EditDocument>(std::move(*document));
}

Result<void, EditStoreError> EditStore::save(const EditDocument& document, const RecordingProject& project,
                                             std::stop_token stop)
{
    const Location where = location(project);
    if (auto& h = held(); h) {
        (*h)[where] = document;
        return {};
    }
    if (stop.stop_requested())
        return fail(EditStoreError{EditStoreError::Kind::cancelled,
                                   "The edits weren't saved because the operation was cancelled."});
    auto encoded = document.encode();
    if (!encoded)
        return fail(EditStoreError{EditStoreError::Kind::unencodable, encoded.error()});
    std::string mine = std::move(*encoded);

    // Another writer of this file saves through the same steps; holding the folder's writer
    // lock while reading their text and replacing the file closes the gap in which a save in
    // between would otherwise be overwritten unmerged. Readers take no lock. It is held on the
    // package folder itself, so no lock file is ever left in the package. When the lock cannot
    // be had (a file system without locks, or a holder that does not let go within a few
    // seconds) the save goes on without it, as it would with no other writer.
    const files::FileLock lock(project.folder, std::chrono::seconds(5));
    auto& table = bases();
    if (auto found = table.find(where); found != table.end()) {
        // An empty base stands for a file that was not there when it was read.
        const std::string base = found->second.empty() ? std::string("{}") : found->second;
        const auto theirs = files::readFile(where);
        if (theirs || !found->second.empty())
            if (auto merged = EditMerge::merge(base, mine, theirs ? *theirs : base))
                mine = std::move(*merged);
    }
    if (auto written = files::writeAtomically(where, mine); !written)
        return fail(EditStoreError{EditStoreError::Kind::unwritable, "The edits couldn't be saved: " + written.error()});
    table[where] = std::move(mine);
    return {};
}

} // namespace qc
