/*
 * Gathers the known recordings from two sources, the entries of the recordings folders and the
 * paths stamped as opened, then filters them, dates each by its latest trace and sorts them.
 * Nothing is cached: each call reads the settings and the disk again.
 */
#include "shell/app/Recents.h"

#include "shell/app/OpenedStamps.h"
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/PrivateFiles.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace qc::shell {

namespace {

// Gives the file's time in the unit of the opened stamps, so the two can be compared. The file
// clock's own epoch varies by platform, hence the conversion to the system clock. None when the
// time can't be read, as for a missing file.
std::optional<double> modified(const std::filesystem::path& file)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

} // namespace

std::vector<RecentProject> allRecordings()
{
    const auto stamps = readOpenedStamps();
    std::vector<std::filesystem::path> candidates;
    std::set<std::filesystem::path> seen;
    auto add = [&](const std::filesystem::path& path) {
        auto standard = RecordingsFolder::standardized(path);
        // `second` is false for a path already seen, so a recording that is both in a folder and
        // stamped is listed once.
        if (seen.insert(standard).second)
            candidates.push_back(std::move(standard));
    };
    for (const auto& folder : RecordingsFolder::all()) {
        std::error_code error;
        // The error code keeps a missing or unreadable folder from throwing; it ends the walk of
        // that folder only.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            add(it->path());
    }
    for (const auto& [path, time] : stamps)
        add(path);

    std::vector<RecentProject> result;
    for (const auto& folder : candidates) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error))
            continue;
        // A recording once opened from a shared folder, gone and made again there by another
        // user, is theirs now: not listed as the user's own.
        if (!files::ownedByUser(folder))
            continue;
        // Has to come before the check below, which looks for the current file names only.
        RecordingProject::upgradeFiles(folder);
        if (!std::filesystem::exists(folder / "screen.mov", error) || !std::filesystem::exists(folder / "cursor.cast", error))
            continue;
        double last = 0;
        // The lookup is by the standardized path, so a stamp stored under another spelling of it
        // adds no time here.
        if (const auto stamp = stamps.find(folder.string()); stamp != stamps.end())
            last = std::max(last, stamp->second);
        // The latest of the three times counts: opened at 100, edits changed at 250 and cursor
        // file at 90 gives 250.
        for (const char* file : {"edits.cast", "cursor.cast"})
            if (const auto time = modified(folder / file))
                last = std::max(last, *time);
        result.push_back({folder, last});
    }
    // Stable, so recordings with equal times keep the order they were found in.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.lastUsed > b.lastUsed; });
    return result;
}

std::vector<RecentProject> recentRecordings()
{
    auto all = allRecordings();
    if (all.size() > 10)
        all.resize(10);
    return all;
}

std::string recordingTitle(const std::filesystem::path& folder)
{
    // "Demo.quellcast" gives "Demo", while "Demo.v2" keeps its whole name.
    if (folder.extension() == ".quellcast")
        return folder.stem().string();
    return folder.filename().string();
}

} // namespace qc::shell
