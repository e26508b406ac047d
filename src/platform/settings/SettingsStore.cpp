#include "platform/settings/SettingsStore.h"

#include "platform/files/PrivateFiles.h"
#include "base/log/Log.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/FileName.h"
#include "platform/files/LimitedJson.h"
#include "platform/files/ReadFile.h"
#include "base/folders/StandardLocations.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qc {

// What the file looked like when it was last read: a rename gives a new inode, an edit in
// place a new size or modification time.
struct SettingsStore::Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static Stamp of(const std::filesystem::path& file)
    {
        Stamp stamp;
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) {
            stamp.exists = true;
            stamp.device = info.st_dev;
            stamp.inode = info.st_ino;
            stamp.size = info.st_size;
            stamp.modified = info.st_mtim;
        }
        return stamp;
    }

    bool operator==(const Stamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode &&
            size == other.size && modified.tv_sec == other.modified.tv_sec &&
            modified.tv_nsec == other.modified.tv_nsec;
    }
};

namespace {

// The lock that orders our own writers of one store for a read-change-write: it is taken on a
// file beside the store, since the store itself is replaced whole by each write. Readers need
// none for the same reason.
std::filesystem::path writeLockFile(const std::filesystem::path& file)
{
    return file.parent_path() / ("." + file.filename().string() + ".lock");
}

// The settings in the file, and why its content could not be used when it could not: a file
// that is missing or empty holds no settings and is not damaged.
struct ReadResult {
    nlohmann::json object = nlohmann::json::object();
    std::optional<std::string> damage;
};

ReadResult readObject(const std::filesystem::path& file)
{
    ReadResult result;
    const auto text = files::readFile(file);
    if (!text) {
        if (text.error() != std::errc::no_such_file_or_directory)
            result.damage = text.error().message();
        return result;
    }
    if (text->empty())
        return result;
    auto parsed = parseLimitedJson(*text);
    if (!parsed)
        result.damage = parsed.error();
    else if (!parsed->is_object())
        result.damage = "it does not hold a JSON object";
    else
        result.object = std::move(*parsed);
    return result;
}

// A free name beside the file for a copy of its damaged content:
// "quellcast.json.damaged-20261217-142501", with "-2", "-3"... when that is taken.
std::filesystem::path damagedCopyName(const std::filesystem::path& file)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = file.filename().string() + ".damaged-" + stamp;
    std::filesystem::path name = file.parent_path() / stem;
    std::error_code ignored;
    for (int n = 2; std::filesystem::symlink_status(name, ignored).type() != std::filesystem::file_type::not_found; ++n)
        name = file.parent_path() / (stem + "-" + std::to_string(n));
    return name;
}

// Keeps the damaged file under a new name before a write replaces it. A second name for the
// same file costs nothing and keeps every byte; where the file system has no such names, the
// content is copied.
Result<std::filesystem::path, std::string> keepDamagedCopy(const std::filesystem::path& file)
{
    const std::filesystem::path copy = damagedCopyName(file);
    if (::link(file.c_str(), copy.c_str()) == 0)
        return copy;
    std::error_code error;
    std::filesystem::copy_file(file, copy, error);
    if (error)
        return fail("The damaged settings file couldn't be kept as “" + copy.filename().string() + "”: "
                    + error.message() + ". Make room in “" + file.parent_path().string()
                    + "” or move the file away, then change the setting again.");
    return copy;
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path file)
    : file_(std::move(file)), stamp_(std::make_unique<Stamp>())
{
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::application()
{
    return forDomain("quellcast");
}

SettingsStore& SettingsStore::forDomain(std::string_view domain)
{
    // Never destroyed: code running at exit may still read settings.
    static std::mutex mutex;
    static auto* stores = new std::map<std::filesystem::path, std::unique_ptr<SettingsStore>>();
    if (!files::isBareFileName(domain))
        throw std::invalid_argument("a settings domain is a bare file name");
    std::filesystem::path file = files::settingsFolder() / (std::string(domain) + ".json");
    std::lock_guard lock(mutex);
    auto& store = (*stores)[file];
    if (!store)
        store = std::make_unique<SettingsStore>(file);
    return *store;
}

void SettingsStore::reloadLocked(Changes& changes) const
{
    Stamp now = Stamp::of(file_);
    if (now == *stamp_)
        return;
    ReadResult read = readObject(file_);
    nlohmann::json fresh = std::move(read.object);
    damage_ = std::move(read.damage);
    // The stamp was taken before the content was read, so a write landing between the two
    // shows up as one more change next time instead of being missed.
    *stamp_ = now;
    for (auto& [key, value] : data_.items()) {
        if (!fresh.contains(key) || fresh[key] != value)
            changes.push_back(key);
    }
    for (auto& [key, value] : fresh.items()) {
        if (!data_.contains(key))
            changes.push_back(key);
    }
    data_ = std::move(fresh);
}

void SettingsStore::reload() const
{
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        reloadLocked(changes);
    }
    notify(changes);
}

std::optional<nlohmann::json> SettingsStore::lookup(std::string_view key) const
{
    Changes changes;
    std::optional<nlohmann::json> found;
    {
        std::lock_guard lock(mutex_);
        reloadLocked(changes);
        auto it = data_.find(key);
        if (it != data_.end())
            found = *it;
    }
    notify(changes);
    return found;
}

void SettingsStore::change(std::string_view key, std::optional<nlohmann::json> value)
{
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        // The settings hold the user's recent recordings, hence their names: a folder of theirs alone.
        (void)files::makePrivateFolder(file_.parent_path());
        const files::FileLock writeLock(writeLockFile(file_), std::nullopt, files::FileLock::IfMissing::create);
        reloadLocked(changes);

        auto it = data_.find(key);
        const bool same = value ? (it != data_.end() && *it == *value) : it == data_.end();
        if (!same) {
            if (value)
                data_[std::string(key)] = std::move(*value);
            else
                data_.erase(std::string(key));
            changes.emplace_back(key);
        }
        if ((!same || lastError_) && damage_) {
            // The file could not be read, so this write would replace settings that may still
            // be recovered from it by hand: keep it first, and write nothing if that fails.
            auto kept = keepDamagedCopy(file_);
            if (kept) {
                Log::write("settings: “" + file_.string() + "” could not be read (" + *damage_
                           + "); it was kept as “" + kept->filename().string() + "” and is replaced by the settings in use");
                damage_.reset();
            } else {
                lastError_ = kept.error();
                Log::write("settings: " + kept.error());
            }
        }
        if ((!same || lastError_) && !damage_) {
            // Text that is not UTF-8 is stored with replacement characters rather than refused.
            std::string text = data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
            auto written = files::writeAtomically(file_, text);
            if (written) {
                lastError_.reset();
                *stamp_ = Stamp::of(file_);
            } else {
                lastError_ = "The settings couldn't be saved. " + written.error();
            }
        }
    }
    notify(changes);
}

void SettingsStore::notify(const Changes& changes) const
{
    if (changes.empty())
        return;
    std::vector<std::shared_ptr<Observer>> observers;
    {
        std::lock_guard lock(observersMutex_);
        for (const auto& [id, observer] : observers_)
            observers.push_back(observer);
    }
    for (const auto& key : changes) {
        for (const auto& observer : observers)
            (*observer)(key);
    }
}

int SettingsStore::observe(Observer observer)
{
    std::lock_guard lock(observersMutex_);
    int id = nextObserver_++;
    observers_[id] = std::make_shared<Observer>(std::move(observer));
    return id;
}

void SettingsStore::unobserve(int id)
{
    std::lock_guard lock(observersMutex_);
    observers_.erase(id);
}

void SettingsStore::watch()
{
    if (watcher_)
        return;
    (void)files::makePrivateFolder(file_.parent_path());
    watcher_ = std::make_unique<QFileSystemWatcher>();
    // Our writers replace the file by renaming over it, which only the folder's watch sees; a
    // person editing the file in place is seen by the file's own watch, which a replacement
    // ends, so it is renewed each time.
    const QString file = QString::fromStdString(file_.string());
    auto watchFile = [this, file] {
        if (!watcher_->files().contains(file) && QFileInfo::exists(file))
            watcher_->addPath(file);
    };
    watcher_->addPath(QString::fromStdString(file_.parent_path().string()));
    watchFile();
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                     [this, watchFile] {
                         reload();
                         watchFile();
                     });
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(),
                     [this, watchFile] {
                         reload();
                         watchFile();
                     });
}

std::optional<std::string> SettingsStore::lastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::optional<nlohmann::json> SettingsStore::value(std::string_view key) const
{
    return lookup(key);
}

void SettingsStore::setValue(std::string_view key, nlohmann::json value)
{
    change(key, std::move(value));
}

void SettingsStore::remove(std::string_view key)
{
    change(key, std::nullopt);
}

bool SettingsStore::get(const BoolSetting& setting) const
{
    auto stored = lookup(setting.key);
    return stored && stored->is_boolean() ? stored->get<bool>() : setting.fallback;
}

std::int64_t SettingsStore::get(const IntSetting& setting) const
{
    auto stored = lookup(setting.key);
    std::int64_t value = setting.fallback;
    if (stored && stored->is_number_unsigned()) {
        auto raw = stored->get<std::uint64_t>();
        value = raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(raw);
    } else if (stored && stored->is_number_integer()) {
        value = stored->get<std::int64_t>();
    } else if (stored && stored->is_number_float()) {
        double raw = std::trunc(stored->get<double>());
        if (raw >= 9.2e18)
            value = std::numeric_limits<std::int64_t>::max();
        else if (raw <= -9.2e18)
            value = std::numeric_limits<std::int64_t>::min();
        else
            value = static_cast<std::int64_t>(raw);
    }
    return std::clamp(value, setting.min, setting.max);
}

double SettingsStore::get(const DoubleSetting& setting) const
{
    auto stored = lookup(setting.key);
    double value = stored && stored->is_number() ? stored->get<double>() : setting.fallback;
    return std::clamp(value, setting.min, setting.max);
}

std::string SettingsStore::get(const StringSetting& setting) const
{
    auto stored = lookup(setting.key);
    return stored && stored->is_string() ? stored->get<std::string>() : std::string(setting.fallback);
}

std::optional<std::string> SettingsStore::get(const OptionalStringSetting& setting) const
{
    auto stored = lookup(setting.key);
    if (stored && stored->is_string())
        return stored->get<std::string>();
    return std::nullopt;
}

void SettingsStore::set(const BoolSetting& setting, bool value)
{
    change(setting.key, nlohmann::json(value));
}

void SettingsStore::set(const IntSetting& setting, std::int64_t value)
{
    change(setting.key, nlohmann::json(std::clamp(value, setting.min, setting.max)));
}

void SettingsStore::set(const DoubleSetting& setting, double value)
{
    // JSON has no place for NaN or the infinities; such a value leaves the setting as it was.
    if (!std::isfinite(value))
        return;
    change(setting.key, nlohmann::json(std::clamp(value, setting.min, setting.max)));
}

void SettingsStore::set(const StringSetting& setting, std::string_view value)
{
    change(setting.key, nlohmann::json(std::string(value)));
}

void SettingsStore::set(const OptionalStringSetting& setting, const std::optional<std::string>& value)
{
    change(setting.key, value ? std::optional<nlohmann::json>(*value) : std::nullopt);
}

} // namespace qc
