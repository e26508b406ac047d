/*
 * Renames each plain recording folder to a package and remembers old and new path in `moved`,
 * which then serves to rewrite the keys of the recently opened list. A folder that is skipped or
 * fails to move stays out of `moved`, so its key stays as it was. Later launches pass over
 * finished packages by their extension.
 */
#include "services/migration/PackageMigration.h"

#include "base/log/Log.h"
#include "services/migration/MoveItem.h"
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace qc::migration {
namespace {

constexpr std::string_view packageExtension = ".quellcast";
constexpr std::string_view recentKey = "recentlyOpened";

bool holds(const std::filesystem::path& folder, const char* name)
{
    std::error_code error;
    return std::filesystem::exists(folder / name, error);
}

} // namespace

void runPackageMigration()
{
    // Listed in full before any rename, because changing a folder while iterating over it leaves
    // open which entries the iterator returns.
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(RecordingsFolder::standard(), error), end; !error && it != end;
         it.increment(error))
        entries.push_back(it->path());

    std::map<std::string, std::string> moved;
    for (const auto& entry : entries) {
        if (entry.extension() == packageExtension)
            continue;
        std::error_code statError;
        // The status of the link itself is read, so a link to a folder is passed over.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(entry, statError)))
            continue;
        RecordingProject::upgradeFiles(entry);
        if (!holds(entry, "screen.mov") || !holds(entry, "cursor.cast"))
            continue;
        std::filesystem::path target = entry;
        // Appended rather than replaced, so a dot in the name survives: "Talk 1.2" becomes "Talk
        // 1.2.quellcast", not "Talk 1.quellcast".
        target += packageExtension;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, statError)))
            continue;
        const std::error_code moveError = moveItem(entry, target);
        if (moveError) {
            Log::write("Couldn't make " + entry.filename().string() + " a package: " + moveError.message());
            continue;
        }
        // Both this path and the list's keys are normalized, so differing spellings such as
        // "a/./b" and "a/b" still match.
        moved[entry.lexically_normal().string()] = target.lexically_normal().string();
    }
    if (moved.empty())
        return;
    Log::write("Made " + std::to_string(moved.size()) + " recordings .quellcast packages");

    SettingsStore& settings = SettingsStore::application();
    auto recent = settings.value(recentKey);
    if (!recent || !recent->is_object())
        return;
    nlohmann::json rebuilt = nlohmann::json::object();
    for (const auto& [key, value] : recent->items()) {
        auto found = moved.find(std::filesystem::path(key).lexically_normal().string());
        const std::string newKey = found == moved.end() ? key : found->second;
        // An old key and its package's key can both be in the list and now coincide; the first one
        // met keeps its value.
        if (!rebuilt.contains(newKey))
            rebuilt[newKey] = value;
    }
    settings.setValue(recentKey, rebuilt);
}

} // namespace qc::migration
