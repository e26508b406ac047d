/*
 * Holds the recordings, selection and sizes that the page draws, and signals when they change.
 * reload() takes a new list from the source and starts a measurement, so changed() comes at once
 * for the list and again when the sizes arrive. Which folders are busy is never kept here: it is
 * asked of the source on each call, so titles, messages and the move itself follow the state at
 * that moment.
 */
#include "settingsui/RecordingsList.h"

#include "settingsui/FolderSize.h"
#include "settingsui/TextFormats.h"

#include <algorithm>

namespace qc::settingsui {

namespace fs = std::filesystem;

RecordingsList::RecordingsList(RecordingsSource& source, QObject* parent) : QObject(parent), source_(source) {}

// Lets a running measurement stop early. The flag is shared with the job, so it stays valid for
// the worker after this object is gone.
RecordingsList::~RecordingsList()
{
    if (measuring_)
        measuring_->store(true);
}

void RecordingsList::reload()
{
    recordings_ = source_.allRecordings();
    std::set<fs::path> kept;
    for (const auto& recording : recordings_)
        if (selection_.contains(recording.folder))
            kept.insert(recording.folder);
    // Replaced without selectionChanged; the changed() below makes listeners read the selection
    // again.
    selection_ = std::move(kept);

    if (measuring_)
        measuring_->store(true);
    // Each measurement gets a flag of its own. Setting the old one back to false could let the
    // stopped walk carry on.
    measuring_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<fs::path> folders;
    for (const auto& recording : recordings_)
        folders.push_back(recording.folder);
    // The worker uses only its copies of the folders and the flag; members are written in the
    // result function.
    sizesJob_.latest(
        [folders, stop = measuring_]() -> std::optional<std::map<fs::path, std::int64_t>> {
            std::map<fs::path, std::int64_t> sizes;
            for (const auto& folder : folders) {
                const auto size = folderSize(folder, stop.get());
                // One stopped folder gives up the whole result, so a partial map never replaces a
                // complete one.
                if (!size)
                    return std::nullopt;
                sizes[folder] = *size;
            }
            return sizes;
        },
        [this](std::optional<std::map<fs::path, std::int64_t>> sizes) {
            if (!sizes)
                return;
            // The map is replaced whole, which also drops the sizes of folders no longer listed.
            sizes_ = std::move(*sizes);
            emit changed();
        });
    emit changed();
}

void RecordingsList::setSelection(std::set<fs::path> selection)
{
    // No signal for an equal selection, so handing back the current one ends here.
    if (selection == selection_)
        return;
    selection_ = std::move(selection);
    emit selectionChanged();
}

std::optional<std::int64_t> RecordingsList::size(const fs::path& folder) const
{
    const auto found = sizes_.find(folder);
    return found == sizes_.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
}

std::int64_t RecordingsList::totalSize() const
{
    std::int64_t total = 0;
    for (const auto& [folder, size] : sizes_)
        total += size;
    return total;
}

bool RecordingsList::busy(const fs::path& folder) const { return source_.busyFolders().contains(folder); }

std::vector<fs::path> RecordingsList::deletable() const
{
    // Fetched once for the whole loop, so all folders are judged by the same state.
    const auto busyFolders = source_.busyFolders();
    std::vector<fs::path> result;
    for (const auto& recording : recordings_)
        if (selection_.contains(recording.folder) && !busyFolders.contains(recording.folder))
            result.push_back(recording.folder);
    return result;
}

std::vector<fs::path> RecordingsList::selectedFolders() const
{
    std::vector<fs::path> result;
    for (const auto& recording : recordings_)
        if (selection_.contains(recording.folder))
            result.push_back(recording.folder);
    return result;
}

std::int64_t RecordingsList::sizeOf(const std::vector<fs::path>& folders) const
{
    std::int64_t total = 0;
    // A folder not measured yet counts as 0.
    for (const auto& folder : folders)
        total += size(folder).value_or(0);
    return total;
}

void RecordingsList::trash()
{
    const auto wanted = deletable();
    if (wanted.empty())
        return;
    const auto moved = source_.moveToTrash(wanted);
    QString text = QStringLiteral("moved %1 to the Trash, %2 freed").arg(moved.size()).arg(byteCount(sizeOf(moved)));
    // The sizes are unsigned; std::min keeps the difference from wrapping below zero. With 3
    // wanted and 2 moved, 1 is reported as left.
    if (const auto failed = wanted.size() - std::min(wanted.size(), moved.size()); failed > 0)
        text += failed == 1 ? QStringLiteral("; 1 couldn't be moved and stays where it is")
                            : QStringLiteral("; %1 couldn't be moved and stay where they are").arg(failed);
    message_ = text;
    // Cleared before reload(), whose changed() then shows the empty selection and the new message
    // together.
    selection_.clear();
    reload();
}

void RecordingsList::recheckBusy()
{
    // Nothing needs updating here: listeners call busy() and deletable() again, and those ask the
    // source.
    emit changed();
}

void RecordingsList::openSelected()
{
    // With exactly one folder selected, begin() below is valid and the choice is clear.
    if (selection_.size() != 1 || !source_.idle())
        return;
    source_.open(*selection_.begin());
    // The recording is open now: its row says so and it is no longer offered for the Trash.
    emit changed();
}

QString RecordingsList::header() const
{
    return QStringLiteral("%1 recording%2 \u00b7 %3 on disk")
        .arg(recordings_.size())
        .arg(recordings_.size() == 1 ? "" : "s")
        .arg(byteCount(totalSize()));
}

QString RecordingsList::trashButtonTitle() const
{
    // Busy recordings are left out: three selected with one open reads "Move 2 to Trash".
    const auto count = deletable().size();
    return count == 0 ? QStringLiteral("Move to Trash") : QStringLiteral("Move %1 to Trash").arg(count);
}

QString RecordingsList::confirmationTitle() const
{
    const auto count = deletable().size();
    return QStringLiteral("Move %1 recording%2 to the Trash?").arg(count).arg(count == 1 ? "" : "s");
}

QString RecordingsList::confirmationMessage() const
{
    return QStringLiteral("This frees %1. You can put them back from the Trash until it's emptied.")
        .arg(byteCount(sizeOf(deletable())));
}

} // namespace qc::settingsui
