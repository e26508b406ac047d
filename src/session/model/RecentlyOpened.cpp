/*
 * Keeps the stored map of opened recordings current. Each call reads the whole map, replaces the
 * entry for one folder, prunes the rest and writes the map back.
 */
#include "session/model/RecentlyOpened.h"

#include "model/package/RecordingsFolder.h"
#include "platform/files/Volumes.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qc {

namespace {

// The slash added to each root keeps the match to whole path components: "/media/a" covers
// "/media/a/x" but not "/media/ab/x".
bool onExternalDisk(const std::filesystem::path& path)
{
    const std::string text = path.string();
    for (const auto& root : files::MountRoots::system().roots) {
        const std::string prefix = root.string() + "/";
        if (text.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

void markOpened(const std::filesystem::path& folder, double now)
{
    auto& store = SettingsStore::application();
    constexpr std::string_view key = "recentlyOpened";
    std::vector<std::pair<std::string, double>> entries;
    // A missing value, or one that is not an object, starts an empty list; entries whose time is
    // not a number are dropped.
    if (auto stored = store.value(key); stored && stored->is_object()) {
        for (const auto& [path, time] : stored->items())
            if (time.is_number())
                entries.emplace_back(path, time.get<double>());
    }
    const std::string stamped = RecordingsFolder::standardized(folder).string();
    // The path is standardized first so that it matches its earlier entry, which is removed here
    // to leave one entry per folder.
    std::erase_if(entries, [&](const auto& entry) { return entry.first == stamped; });
    entries.emplace_back(stamped, now);
    // With an error code, exists does not throw; a failed check answers false and so counts as
    // gone.
    std::erase_if(entries, [](const auto& entry) {
        std::error_code error;
        return !std::filesystem::exists(entry.first, error) && !onExternalDisk(entry.first);
    });
    constexpr std::size_t kept = 300;
    // Newest first, so the cut takes the oldest: of 301 entries, the one with the smallest time
    // goes.
    if (entries.size() > kept) {
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        entries.resize(kept);
    }
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [path, time] : entries)
        map[path] = time;
    store.setValue(key, std::move(map));
}

} // namespace qc
