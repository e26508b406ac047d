#include "base/folders/StandardLocations.h"

#include <QStandardPaths>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace qc::files {
namespace {

// "/tmp/" and "/tmp" name the same folder; callers compare paths as text, so drop the slash.
std::filesystem::path tidy(const std::filesystem::path& path)
{
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

// The XDG rules: a variable that is unset, empty or not an absolute path is ignored.
std::filesystem::path xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable)) {
        std::filesystem::path path(value);
        if (path.is_absolute())
            return tidy(path);
    }
    return homeFolder() / fallbackUnderHome;
}

} // namespace

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return tidy(home);
    // getpwuid_r keeps this safe when other threads look up accounts at the same moment.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return std::filesystem::path(found->pw_dir);
    return "/";
}

std::filesystem::path moviesFolder()
{
    // Qt reads user-dirs.dirs (XDG_VIDEOS_DIR) under $XDG_CONFIG_HOME on every call and falls
    // back to ~/Videos.
    const QString location = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!location.isEmpty())
        return tidy(location.toStdString());
    return homeFolder() / "Videos";
}

std::filesystem::path applicationSupportFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share") / "Quellcast";
}

std::filesystem::path cachesFolder()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache") / "Quellcast";
}

std::filesystem::path logsFolder()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state") / "Quellcast" / "Logs";
}

std::filesystem::path settingsFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") / "quellcast";
}

std::filesystem::path temporaryFolder()
{
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/')
        return tidy(tmp);
    return "/tmp";
}

} // namespace qc::files
