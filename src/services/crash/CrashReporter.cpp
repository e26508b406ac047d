/*
 * Takes an event through added facts, scrubbing and an atomic write into the pending folder, then
 * uploads it or asks first, depending on the stored mode. report() builds an event and passes it
 * to handle(); askAboutPendingReports() picks up whatever files are waiting. A file's name is its
 * event id, and a file is deleted after a successful post or a refusal. The breadcrumbs have a
 * mutex and the counter is atomic, but asking_ has neither and relies on the main thread.
 */
#include "services/crash/CrashReporter.h"

#include "platform/files/PrivateFiles.h"
#include "services/build/BuildChannel.h"
#include "services/crash/CrashScrub.h"
#include "base/log/Log.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"
#include "base/folders/StandardLocations.h"
#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QSysInfo>

#include <thread>

namespace qc::crash {
namespace {

std::string nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

} // namespace

CrashReporter& CrashReporter::shared()
{
    // Never deleted, so code still running while the process exits cannot meet a destroyed
    // reporter.
    static auto* reporter = new CrashReporter();
    return *reporter;
}

std::filesystem::path CrashReporter::pendingFolder() { return files::applicationSupportFolder() / "Crash Reports"; }

nlohmann::json reportFacts()
{
    std::string model = "unknown";
    // The kernel ends this value with a newline, hence the trimming; the model stays "unknown"
    // when the file cannot be read.
    if (auto product = files::readFile("/sys/devices/virtual/dmi/id/product_name", 256)) {
        model = *product;
        while (!model.empty() && (model.back() == '\n' || model.back() == ' '))
            model.pop_back();
    }
    const QString version = QCoreApplication::applicationVersion();
    return {
        {"release", "quellcast@" + (version.isEmpty() ? std::string("1.0") : version.toStdString())},
        {"environment", BuildChannel::isBeta() ? "beta" : "production"},
        {"contexts",
         {{"os", {{"name", QSysInfo::productType().toStdString()}, {"version", QSysInfo::productVersion().toStdString()},
                  {"kernel_version", QSysInfo::kernelVersion().toStdString()}}},
          {"device", {{"arch", QSysInfo::currentCpuArchitecture().toStdString()}, {"model", model}}}}},
    };
}

// Fills in only the top-level keys an event lacks, so its own values win. A crash read back from
// disk keeps the time of the crash, and its empty breadcrumbs count as present, which keeps this
// run's trail out.
nlohmann::json CrashReporter::withContext(nlohmann::json event)
{
    const nlohmann::json facts = reportFacts();
    for (const auto& [key, value] : facts.items())
        if (!event.contains(key))
            event[key] = value;
    if (!event.contains("timestamp"))
        event["timestamp"] = QDateTime::currentSecsSinceEpoch();
    if (!event.contains("breadcrumbs")) {
        std::lock_guard lock(breadcrumbsMutex_);
        event["breadcrumbs"] = {{"values", nlohmann::json(std::vector<nlohmann::json>(breadcrumbs_.begin(), breadcrumbs_.end()))}};
    }
    return event;
}

void CrashReporter::handle(nlohmann::json event)
{
    // Counts before any check, so malformed events use up the limit too; the 21st call is the
    // first to stop here.
    if (++counter_ > eventLimit)
        return;
    // The id becomes a file name below, so anything but 32 hexadecimal digits is refused,
    // including path separators.
    if (!event.is_object() || !event.contains("event_id") || !event["event_id"].is_string()
        || !isEventId(event["event_id"].get<std::string>()))
        return;
    // The id and level are copied out now because the event is moved away two lines further on.
    const std::string id = event["event_id"];
    const std::string level = event.value("level", "error");
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw.
    const std::string bytes = scrub(withContext(std::move(event))).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    const Mode mode = SettingsStore::application().get(modeSetting);
    // Unless the mode is always, non-fatal events are dropped here without being written.
    if (mode != Mode::always && level != "fatal")
        return;
    if (!files::makePrivateFolder(pendingFolder()))
        return;
    const auto file = pendingFolder() / (id + ".json");
    if (!files::writeAtomically(file, bytes))
        return;
    if (mode == Mode::always)
        sendPending({file});
    else if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [this] { askAboutPendingReports(); }, Qt::QueuedConnection);
}

void CrashReporter::report(std::string_view what, std::string_view domain, int code,
                           std::optional<std::pair<std::string, int>> underlying)
{
    // Returning before handle() keeps unsent failures from using up the event limit.
    if (SettingsStore::application().get(modeSetting) != Mode::always)
        return;
    nlohmann::json failure = {{"what", what}};
    if (underlying)
        failure["underlying"] = underlying->first + " " + std::to_string(underlying->second);
    // Domain "net" with code 7 gives the type "net" and the value "net 7".
    handle({{"event_id", newEventId()},
            {"level", "error"},
            {"platform", "native"},
            {"exception",
             {{"values", {{{"type", std::string(domain)}, {"value", std::string(domain) + " " + std::to_string(code)}}}}}},
            {"tags", {{"failure", what}}},
            {"contexts", {{"failure", failure}}}});
}

void CrashReporter::addBreadcrumb(std::string message)
{
    std::lock_guard lock(breadcrumbsMutex_);
    breadcrumbs_.push_back({{"timestamp", QDateTime::currentSecsSinceEpoch()}, {"level", "info"}, {"category", "app"},
                            {"message", std::move(message)}});
    // Trimmed under the same lock as the insertion, oldest first: the 31st line pushes out the
    // first.
    while (breadcrumbs_.size() > breadcrumbLimit)
        breadcrumbs_.pop_front();
}

void CrashReporter::setAlways(bool always)
{
    // Stored before the call below, which reads the mode again and then sends without a question.
    SettingsStore::application().set(modeSetting, always ? Mode::always : Mode::ask);
    if (always)
        askAboutPendingReports();
}

std::vector<std::filesystem::path> CrashReporter::pendingFiles()
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // The error_code forms keep a missing folder from throwing: it yields an empty list, and an
    // error midway ends the walk with what was found so far.
    for (std::filesystem::directory_iterator it(pendingFolder(), error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json" && isEventId(it->path().stem().string()))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

void CrashReporter::askAboutPendingReports()
{
    // The modal dialog runs its own event loop, in which a call queued by handle() can arrive here
    // again; the flag prevents a second dialog.
    if (asking_)
        return;
    // Listed before asking, so the answer covers just these files; a report written while the
    // dialog is open stays pending.
    const auto files = pendingFiles();
    if (files.empty())
        return;
    if (SettingsStore::application().get(modeSetting) == Mode::always) {
        sendPending(files);
        return;
    }
    if (!ask)
        return;
    asking_ = true;
    const auto answer = ask();
    if (!answer) {
        asking_ = false;
        return;
    }
    switch (*answer) {
    case Consent::send:
        sendPending(files);
        break;
    case Consent::alwaysSend:
        SettingsStore::application().set(modeSetting, Mode::always);
        sendPending(files);
        break;
    case Consent::dontSend:
        for (const auto& file : files) {
            std::error_code error;
            std::filesystem::remove(file, error);
        }
        break;
    }
    asking_ = false;
}

// The promise is fulfilled on the early return as well, so a caller waiting on the future is not
// left hanging when no address is set.
std::shared_future<void> CrashReporter::sendPending(std::vector<std::filesystem::path> files)
{
    std::promise<void> done;
    std::shared_future<void> finished = done.get_future().share();
    const auto dsn = Dsn::parse(SettingsStore::application().get(dsnSetting));
    if (!dsn) {
        Log::write("crash report not sent: no report address is set");
        done.set_value();
        return finished;
    }
    const std::string url = envelopeUrl(*dsn, offline);
    // The detached thread holds its own copies and not `this`. The lambda is mutable because
    // set_value() changes the captured promise.
    std::thread([files = std::move(files), dsn = *dsn, url, done = std::move(done)]() mutable {
        for (const auto& file : files) {
            auto bytes = files::readFile(file);
            if (!bytes)
                continue;
            const std::string id = file.stem().string();
            if (!isEventId(id))
                continue;
            // A value means failure: the file is kept and the loop goes on with the next one.
            if (auto failure = post(url, dsn, envelope(id, dsn, nowIso(), *bytes))) {
                Log::write("crash report not sent: " + *failure);
                continue;
            }
            std::error_code error;
            std::filesystem::remove(file, error);
        }
        done.set_value();
    }).detach();
    return finished;
}

} // namespace qc::crash
