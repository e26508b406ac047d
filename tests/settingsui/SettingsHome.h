#pragma once

// A temporary home for the settings window: its own settings store, Videos folder, Trash and
// agent applications' files, so a test never touches the user's own.

#include "../support/TempDir.h"

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "settingsui/RecordingsSource.h"

namespace qc::test {

class SettingsHome {
public:
    SettingsHome();
    std::filesystem::path home() const { return temp_.path() / "home"; }
    std::filesystem::path videos() const { return home() / "Videos" / "Quellcast"; }
    std::filesystem::path trash() const { return home() / ".local/share/Trash/files"; }

private:
    TempDir temp_;
    ScopedEnv home_;
    ScopedEnv config_;
    ScopedEnv data_;
    ScopedEnv state_;
    ScopedEnv codex_;
    ScopedEnv shell_;
    ScopedEnv path_;
};

// The recordings as the application lists and trashes them, with folders marked busy by hand.
class ShellListing : public settingsui::RecordingsSource {
public:
    std::vector<settingsui::Recording> allRecordings() override;
    std::set<std::filesystem::path> busyFolders() const override { return busy; }
    std::vector<std::filesystem::path> moveToTrash(const std::vector<std::filesystem::path>& folders) override;
    bool idle() const override { return true; }
    // Opening a recording makes it busy, as an editor window showing it does.
    void open(const std::filesystem::path& folder) override
    {
        opened.push_back(folder);
        busy.insert(folder);
    }

    std::set<std::filesystem::path> busy;
    std::vector<std::filesystem::path> opened;
};

void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);
// Saves a picture of the widget for a person to look at, under build/test/screenshots/settings.
void screenshot(QWidget& widget, const std::string& name);

} // namespace qc::test
