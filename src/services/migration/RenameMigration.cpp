#include "services/migration/RenameMigration.h"

#include "base/log/Log.h"
#include "services/migration/MoveItem.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/ReadFile.h"
#include "base/folders/StandardLocations.h"
#include "platform/settings/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace qc::migration {
namespace {

constexpr BoolSetting migratedFlag{"migratedFromPivolo", false};
constexpr std::string_view windowFramePrefix = "NSWindow Frame Pivolo";

std::filesystem::path formerRecordingsFolder() { return files::moviesFolder() / "Pivolo"; }
std::filesystem::path formerSupportFolder() { return files::applicationSupportFolder().parent_path() / "Pivolo"; }

bool present(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A path-keyed map with the entries that lay in the former recordings folder moved to the
// current one. An entry whose old path still holds something (an item that could not move in
// beside one of the same name) keeps its path.
nlohmann::json rewrittenPaths(const nlohmann::json& map)
{
    const std::string from = formerRecordingsFolder().string() + "/";
    const std::string to = RecordingsFolder::standard().string() + "/";
    nlohmann::json rebuilt = nlohmann::json::object();
    for (const auto& [key, value] : map.items()) {
        if (key.starts_with(from) && !present(key))
            rebuilt[to + key.substr(from.size())] = value;
        else
            rebuilt[key] = value;
    }
    return rebuilt;
}

std::optional<nlohmann::json> formerSettings()
{
    auto bytes = files::readFile(formerSettingsFile());
    if (!bytes)
        return std::nullopt;
    nlohmann::json settings = nlohmann::json::parse(*bytes, nullptr, false);
    if (!settings.is_object())
        return std::nullopt;
    return settings;
}

// Copies the former settings, keeping every value the current settings already hold. Stops at
// the first value that cannot be saved; false then, and the next launch tries again.
bool copySettings(const nlohmann::json& former, SettingsStore& current)
{
    for (const auto& [key, value] : former.items()) {
        if (current.value(key))
            continue;
        const std::string newKey =
            key.starts_with(windowFramePrefix) ? replacedAll(key, "Pivolo", "Quellcast") : key;
        current.setValue(newKey, value.is_object() ? rewrittenPaths(value) : value);
        if (auto error = current.lastError()) {
            Log::write("Couldn't copy the settings from " + std::string(formerDomain) + ": " + *error);
            return false;
        }
    }
    return true;
}

} // namespace

std::filesystem::path formerSettingsFile()
{
    return files::settingsFolder().parent_path() / "pivolo" / "pivolo.json";
}

void moveFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (!present(from))
        return;
    std::error_code error;
    if (!present(to)) {
        error = moveItem(from, to);
        if (error)
            Log::write("Couldn't move " + from.string() + " to " + to.string() + ": " + error.message());
        else
            Log::write("Moved " + from.string() + " to " + to.string());
        return;
    }

    // Both exist: bring over what fits, so the former folder's items are not left unseen.
    for (std::filesystem::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const auto target = to / it->path().filename();
        if (present(target)) {
            Log::write("Couldn't move " + it->path().string() + " to " + target.string() + ": an item of that name is already there");
            continue;
        }
        const std::error_code moveError = moveItem(it->path(), target);
        if (moveError)
            Log::write("Couldn't move " + it->path().string() + " to " + target.string() + ": " + moveError.message());
        else
            Log::write("Moved " + it->path().string() + " to " + target.string());
    }
    std::error_code removeError;
    if (std::filesystem::is_empty(from, removeError) && !removeError)
        std::filesystem::remove(from, removeError);
}

void runRenameMigration()
{
    moveFolder(formerRecordingsFolder(), RecordingsFolder::standard());
    moveFolder(formerSupportFolder(), files::applicationSupportFolder());

    SettingsStore& current = SettingsStore::application();
    if (current.get(migratedFlag))
        return;
    auto former = formerSettings();
    if (!former)
        return;
    // The flag goes up only once every value is across, so an interrupted copy resumes.
    if (!copySettings(*former, current))
        return;
    current.set(migratedFlag, true);
    Log::write("Copied " + std::to_string(former->size()) + " settings from " + std::string(formerDomain));
}

} // namespace qc::migration
