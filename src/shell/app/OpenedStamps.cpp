/*
 * Keeps the opening times of recordings as one JSON object in the application's settings. Writing
 * replaces the whole object, so a change to one entry means reading all, changing the map and
 * writing it back; entries the reader skipped are lost then.
 */
#include "shell/app/OpenedStamps.h"

#include "platform/settings/SettingsStore.h"

namespace qc::shell {

namespace {
constexpr std::string_view key = "recentlyOpened";
}

std::map<std::string, double> readOpenedStamps()
{
    std::map<std::string, double> stamps;
    if (auto stored = SettingsStore::application().value(key); stored && stored->is_object())
        for (const auto& [path, time] : stored->items())
            if (time.is_number())
                stamps[path] = time.get<double>();
    return stamps;
}

void writeOpenedStamps(const std::map<std::string, double>& stamps)
{
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [path, time] : stamps)
        map[path] = time;
    SettingsStore::application().setValue(key, std::move(map));
}

} // namespace qc::shell
