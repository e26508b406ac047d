#pragma once

#include "settingsui/RecordingsSource.h"

namespace qc {
class AppModel;
}

namespace qc::shell {

class AppDelegate;

// The recordings as the settings window reaches them: the list from the recordings folders and
// the recents, the folders in use and the move to the Trash through the delegate. Main thread.
class ShellRecordings final : public settingsui::RecordingsSource {
public:
    ShellRecordings(AppModel& model, AppDelegate& delegate) : model_(model), delegate_(delegate) {}

    std::vector<settingsui::Recording> allRecordings() override;
    std::set<std::filesystem::path> busyFolders() const override;
    std::vector<std::filesystem::path> moveToTrash(const std::vector<std::filesystem::path>& folders) override;
    bool idle() const override;
    void open(const std::filesystem::path& folder) override;

private:
    AppModel& model_;
    AppDelegate& delegate_;
};

} // namespace qc::shell
