/*
 * Passes each recording to `moveToTrash` and keeps the opened stamps in step. The stamps are read
 * once, changed in memory and written once after the loop, so a busy or failed folder keeps its
 * stamp.
 */
#include "shell/app/RecordingsTrash.h"

#include "base/log/Log.h"
#include "shell/app/OpenedStamps.h"
#include "model/package/RecordingsFolder.h"

namespace qc::shell {

int moveRecordingsToTrash(const std::vector<std::filesystem::path>& folders, const std::set<std::filesystem::path>& busy,
                          const TrashMover& moveToTrash)
{
    auto stamps = readOpenedStamps();
    int moved = 0;
    for (const auto& given : folders) {
        const auto folder = RecordingsFolder::standardized(given);
        // An exact path comparison, so `busy` has to hold standardized paths.
        if (busy.contains(folder))
            continue;
        if (auto done = moveToTrash(folder); !done) {
            Log::write("couldn't move " + folder.filename().string() + " to the Trash: " + done.error());
            continue;
        }
        stamps.erase(folder.string());
        ++moved;
    }
    writeOpenedStamps(stamps);
    Log::write("moved " + std::to_string(moved) + " recording(s) to the Trash");
    return moved;
}

} // namespace qc::shell
