#pragma once

#include "base/jobs/BackgroundJobs.h"
#include "settingsui/RecordingsSource.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace qc::settingsui {

// The state of the recordings page without its widgets: the recordings, the selection, the
// measured sizes and the result of the last move to the Trash. Main thread.
class RecordingsList : public QObject {
    Q_OBJECT
public:
    explicit RecordingsList(RecordingsSource& source, QObject* parent = nullptr);
    ~RecordingsList() override;

    // Reads the list again, keeps only the selected folders still in it and measures every
    // folder in the background. A newer reload stops the measurement of an older one, so an
    // old result never replaces a newer one; until it arrives the previous sizes stay.
    void reload();

    const std::vector<Recording>& recordings() const { return recordings_; }
    const std::set<std::filesystem::path>& selection() const { return selection_; }
    void setSelection(std::set<std::filesystem::path> selection);
    std::optional<std::int64_t> size(const std::filesystem::path& folder) const;
    std::int64_t totalSize() const;
    bool busy(const std::filesystem::path& folder) const;
    // The selected folders that are not busy, in list order: what a move to the Trash takes.
    std::vector<std::filesystem::path> deletable() const;
    // The selected folders in list order, busy ones included.
    std::vector<std::filesystem::path> selectedFolders() const;
    const std::optional<QString>& message() const { return message_; }

    // Moves `deletable` to the Trash and reports what moved: the freed size counts only the
    // folders that really went. Then the selection is emptied and the list read again.
    void trash();
    // Opens the one selected recording, only while no take is under way.
    void openSelected();
    // Shows again which recordings are open or being recorded (they changed elsewhere).
    void recheckBusy();

    // "3 recordings · 12.4 MB on disk".
    QString header() const;
    // "Move to Trash" with nothing deletable, else "Move 2 to Trash".
    QString trashButtonTitle() const;
    // The confirmation's title and message, from the current state.
    QString confirmationTitle() const;
    QString confirmationMessage() const;

signals:
    // The list or the sizes changed.
    void changed();
    void selectionChanged();

private:
    std::int64_t sizeOf(const std::vector<std::filesystem::path>& folders) const;

    RecordingsSource& source_;
    std::vector<Recording> recordings_;
    std::set<std::filesystem::path> selection_;
    std::map<std::filesystem::path, std::int64_t> sizes_;
    std::optional<QString> message_;
    std::shared_ptr<std::atomic<bool>> measuring_; // set to stop the running measurement
    JobLine sizesJob_{"recording sizes"};
};

} // namespace qc::settingsui
