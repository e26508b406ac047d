#include "model/edits/EditStore.h"

#include "base/log/Log.h"
#include "model/edits/EditMerge.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/ReadFile.h"

namespace qc {
namespace {

EditStoreError cancelled()
{
    return {EditStoreError::Kind::cancelled, "The edits weren't saved because the operation was cancelled."};
}

std::string seconds(std::chrono::milliseconds span)
{
    return std::to_string((span.count() + 500) / 1000) + " s";
}

// Takes the recording folder's writer lock, waiting as long as `wait` allows. No lock held
// with no error means that no lock can be had here (a file system without locks); the save
// then relies on its check of the file before replacing it.
Result<void, EditStoreError> waitForTurn(files::FileLock& lock, const RecordingProject& project,
                                         const std::stop_token& stop, const EditSaveWait& wait)
{
    if (lock.held() || !lock.timedOut())
        return {};
    Log::write("edits: another process has been saving “" + project.folder.string() + "” for "
               + seconds(wait.report) + "; waiting for it before saving");
    using namespace std::chrono;
    const auto started = steady_clock::now() - wait.report;
    const auto giveUp = started + wait.giveUp;
    while (!lock.held()) {
        if (stop.stop_requested())
            return fail(cancelled());
        const auto now = steady_clock::now();
        if (now >= giveUp) {
            Log::write("edits: gave up saving “" + project.folder.string() + "” after "
                       + seconds(duration_cast<milliseconds>(now - started)) + "; the file was not written");
            return fail(EditStoreError{
                EditStoreError::Kind::busy,
                "The edits couldn't be saved because another program has been saving this recording for "
                    + seconds(duration_cast<milliseconds>(now - started))
                    + ". Close other windows or agents working on it, then try again."});
        }
        lock.waitMore(std::min(duration_cast<milliseconds>(giveUp - now), milliseconds(200)));
    }
    Log::write("edits: saving “" + project.folder.string() + "” after waiting "
               + seconds(duration_cast<milliseconds>(steady_clock::now() - started)));
    return {};
}

} // namespace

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
        bases()[where] = std::string();
        return std::optional<EditDocument>();
    }
    // Most loads read back the text this process has just written and merged; any other text is
    // read as the merge reads it, as it is the base of the next save.
    if (auto read = EditMerge::readDocument(*bytes)) {
        bases()[where] = std::move(*bytes);
        return std::optional<EditDocument>(std::move(*read));
    }
    auto document = EditDocument::decode(*bytes);
    if (!document)
        return fail(EditStoreError{EditStoreError::Kind::unreadable, document.error()});
    bases()[where] = std::move(*bytes);
    return std::optional<EditDocument>(std::move(*document));
}

Result<void, EditStoreError> EditStore::save(const EditDocument& document, const RecordingProject& project,
                                             std::stop_token stop, EditSaveWait wait)
{
    const Location where = location(project);
    if (auto& h = held(); h) {
        (*h)[where] = document;
        return {};
    }
    if (stop.stop_requested())
        return fail(cancelled());
    // The JSON form goes to the merge as it is, so it is not read back from its own text.
    auto form = document.toJson();
    if (!form)
        return fail(EditStoreError{EditStoreError::Kind::unencodable, form.error()});
    auto encoded = EditDocument::encode(*form);
    if (!encoded)
        return fail(EditStoreError{EditStoreError::Kind::unencodable, encoded.error()});
    const std::string encodedMine = std::move(*encoded);

    // Another writer of this file saves through the same steps; holding the folder's writer
    // lock while reading their text and replacing the file closes the gap in which a save in
    // between would otherwise be overwritten unmerged. Readers take no lock. It is held on the
    // package folder itself, so no lock file is ever left in the package.
    files::FileLock lock(project.folder, wait.report);
    if (auto turn = waitForTurn(lock, project, stop, wait); !turn)
        return fail(turn.error());

    auto& table = bases();
    // A writer that takes no lock can still replace the file between the read below and the
    // rename: the rename then does not happen, and the save merges with the new text. Each
    // retry follows a save of that writer, so a handful is plenty.
    constexpr int attempts = 20;
    for (int attempt = 1;; ++attempt) {
        std::string mine = encodedMine;
        const auto theirs = files::readFile(where);
        std::vector<std::string> setAside;
        if (auto found = table.find(where); found != table.end()) {
            // An empty base stands for a file that was not there when it was read.
            const std::string base = found->second.empty() ? std::string("{}") : found->second;
            if (theirs || !found->second.empty())
                if (auto merged = EditMerge::mergeDocument(base, *form, {&document, encodedMine}, theirs ? *theirs : base,
                                                             &setAside))
                    mine = std::move(*merged);
        }
        bool changedMeanwhile = false;
        auto written = files::writeAtomically(where, mine, [&] {
            const auto now = files::readFile(where);
            changedMeanwhile = theirs ? !now || *now != *theirs : bool(now);
            return !changedMeanwhile;
        });
        if (written) {
            for (const auto& item : setAside)
                Log::write("edits: “" + where.string() + "” " + item);
            table[where] = std::move(mine);
            return {};
        }
        if (!changedMeanwhile || attempt == attempts)
            return fail(EditStoreError{EditStoreError::Kind::unwritable, "The edits couldn't be saved: " + written.error()});
    }
}

} // namespace qc
