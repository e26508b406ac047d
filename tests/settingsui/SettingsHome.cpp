/*
 * Gives the settings tests a throwaway home and the file helpers they share. SettingsHome points
 * the environment at a temporary folder, ShellListing passes listing and trashing on to the
 * application's own functions, and the helpers read, write and take pictures.
 */
#include "SettingsHome.h"

#include "platform/files/Trash.h"
#include "shell/app/Recents.h"
#include "shell/app/RecordingsTrash.h"

#include <cstdlib>
#include <sstream>

namespace qc::test {

namespace fs = std::filesystem;

// temp_ is declared before the variables, so its path exists when they are set. The home's
// .local/bin comes first in PATH, so a command a test puts there wins over an installed one.
SettingsHome::SettingsHome()
    : home_("HOME", (temp_.path() / "home").string()),
      config_("XDG_CONFIG_HOME", (temp_.path() / "home/.config").string()),
      data_("XDG_DATA_HOME", (temp_.path() / "home/.local/share").string()),
      state_("XDG_STATE_HOME", (temp_.path() / "home/.local/state").string()),
      codex_("CODEX_HOME", ""),
      shell_("SHELL", "/bin/false"),
      path_("PATH", (temp_.path() / "home/.local/bin").string() + ":/usr/bin:/bin")
{
    fs::create_directories(videos());
    fs::create_directories(home() / ".local/share");
}

std::vector<settingsui::Recording> ShellListing::allRecordings()
{
    std::vector<settingsui::Recording> result;
    for (const auto& recent : shell::allRecordings())
        result.push_back({recent.folder, recent.lastUsed});
    return result;
}

std::vector<fs::path> ShellListing::moveToTrash(const std::vector<fs::path>& folders)
{
    // Collects only the folders whose move succeeded; each result also goes back to the shell
    // function.
    std::vector<fs::path> moved;
    shell::moveRecordingsToTrash(folders, busy, [&moved](const fs::path& folder) {
        auto done = files::moveToTrash(folder);
        if (done)
            moved.push_back(folder);
        return done;
    });
    return moved;
}

void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readFile(const fs::path& file)
{
    // A file that doesn't exist reads as empty text, so a test can poll for one still to be
    // written.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void screenshot(QWidget& widget, const std::string& name)
{
    const char* build = std::getenv("QC_BUILD_DIR");
    const fs::path folder = fs::path(build ? build : ".") / "screenshots" / "settings";
    fs::create_directories(folder);
    widget.grab().toImage().save(QString::fromStdString((folder / (name + ".png")).string()));
}

} // namespace qc::test
