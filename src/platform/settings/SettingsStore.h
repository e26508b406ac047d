#pragma once

#include "platform/settings/Setting.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class QFileSystemWatcher;

namespace qc {

// A store of settings in one JSON file (an object from key to value), shared by every process
// of the user that opens the same domain: the application and the agent server read and write
// the same file. Each write re-reads the file under an exclusive lock, applies the one change
// and replaces the file atomically, so two processes never undo each other's changes. Each
// read first checks whether the file changed on disk and re-reads it if so. A file that is not
// a JSON object (or cannot be read, or nests deeper than any setting does) reads as empty (all
// defaults) and stays as it is until the next write, which first keeps it beside itself as
// "<name>.damaged-<date>-<time>" and says so in the log.
class SettingsStore {
public:
    // The store of one file. Its folder is created on the first write.
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The application's own store, "quellcast.json" in the settings folder, and the store of
    // another domain (a bare name) beside it. The folder is taken from the environment on
    // each call; a store, once made for a file, lives until the program ends. Any thread.
    static SettingsStore& application();
    static SettingsStore& forDomain(std::string_view domain);

    const std::filesystem::path& file() const { return file_; }

    // Typed reads and writes; see Setting.h for the rules. Any thread.
    bool get(const BoolSetting& setting) const;
    std::int64_t get(const IntSetting& setting) const;
    double get(const DoubleSetting& setting) const;
    std::string get(const StringSetting& setting) const;
    std::optional<std::string> get(const OptionalStringSetting& setting) const;
    template <class E, class Raw>
    E get(const EnumSetting<E, Raw>& setting) const;

    void set(const BoolSetting& setting, bool value);
    void set(const IntSetting& setting, std::int64_t value);
    void set(const DoubleSetting& setting, double value);
    void set(const StringSetting& setting, std::string_view value);
    void set(const OptionalStringSetting& setting, const std::optional<std::string>& value);
    template <class E, class Raw>
    void set(const EnumSetting<E, Raw>& setting, E value);

    // Structured values (maps, lists) whose owners read them field by field. Any thread.
    std::optional<nlohmann::json> value(std::string_view key) const;
    void setValue(std::string_view key, nlohmann::json value);
    void remove(std::string_view key);

    // Why the last write could not be saved, as a sentence; none after a write that was saved.
    // A change that could not be saved still reads back in this process until the file
    // changes on disk.
    std::optional<std::string> lastError() const;

    // Called with the key of every change: made through this store (on the writing thread) or
    // found on disk when the file is re-read (on the thread that read it). Observers may read
    // and write the store. Any thread.
    using Observer = std::function<void(const std::string& key)>;
    int observe(Observer observer);
    void unobserve(int id);

    // Re-reads the file if it changed on disk, telling observers what changed. Any thread.
    void reload() const;

    // Re-reads the file as soon as another process changes it, while the Qt event loop of the
    // calling thread runs. Main thread.
    void watch();

private:
    struct Stamp;
    using Changes = std::vector<std::string>;

    void reloadLocked(Changes& changes) const;
    void change(std::string_view key, std::optional<nlohmann::json> value);
    void notify(const Changes& changes) const;
    std::optional<nlohmann::json> lookup(std::string_view key) const;

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    mutable nlohmann::json data_ = nlohmann::json::object();
    mutable std::unique_ptr<Stamp> stamp_;
    // Why the file's content could not be used, when it could not: the next write keeps a copy
    // of it before replacing it.
    mutable std::optional<std::string> damage_;
    std::optional<std::string> lastError_;
    mutable std::mutex observersMutex_;
    std::map<int, std::shared_ptr<Observer>> observers_;
    int nextObserver_ = 1;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

template <class E, class Raw>
E SettingsStore::get(const EnumSetting<E, Raw>& setting) const
{
    auto stored = lookup(setting.key);
    if (!stored)
        return setting.fallback;
    std::optional<E> parsed;
    if constexpr (std::is_same_v<Raw, std::string>) {
        if (stored->is_string())
            parsed = setting.fromRaw(stored->template get<std::string>());
    } else {
        if (stored->is_number_integer())
            parsed = setting.fromRaw(stored->template get<Raw>());
    }
    return parsed.value_or(setting.fallback);
}

template <class E, class Raw>
void SettingsStore::set(const EnumSetting<E, Raw>& setting, E value)
{
    change(setting.key, nlohmann::json(setting.toRaw(value)));
}

} // namespace qc
