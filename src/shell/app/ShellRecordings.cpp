#include "shell/app/ShellRecordings.h"

#include "platform/files/Trash.h"
#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/Recents.h"
#include "shell/app/RecordingsTrash.h"

namespace qc::shell {

std::vector<settingsui::Recording> ShellRecordings::allRecordings()
{
    std::vector<settingsui::Recording> result;
    for (const auto& recent : shell::allRecordings())
        result.push_back({recent.folder, recent.lastUsed});
    return result;
}

std::set<std::filesystem::path> ShellRecordings::busyFolders() const { return delegate_.busyFolders(); }

std::vector<std::filesystem::path> ShellRecordings::moveToTrash(const std::vector<std::filesystem::path>& folders)
{
    // Only folders the Trash really took are reported, so that the page counts the space they
    // free; a failure leaves the folder where it is (there is no falling back to deleting).
    std::vector<std::filesystem::path> moved;
    moveRecordingsToTrash(folders, delegate_.busyFolders(), [&moved](const std::filesystem::path& folder) {
        auto done = files::moveToTrash(folder);
        if (done)
            moved.push_back(folder);
        return done;
    });
    return moved;
}

bool ShellRecordings::idle() const { return model_.phase().is(AppModel::Phase::Kind::idle); }

void ShellRecordings::open(const std::filesystem::path& folder) { delegate_.open(folder); }

} // namespace qc::shell
