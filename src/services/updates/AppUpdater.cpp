/*
 * Runs one update check at a time as a background job and hands its result to `finished`. The job
 * fetches the feed and its signature, verifies them, compares versions, then fetches, verifies and
 * stores the package. `finished` allows checks again and passes a stored package to
 * `installWhenFree`, which keeps it in `postponed_` until `resume` may run it. Until `start` has
 * found a usable key, `checkForUpdates` does nothing.
 */
#include "services/updates/AppUpdater.h"

#include "base/jobs/BackgroundJobs.h"
#include "base/log/Log.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileName.h"
#include "base/folders/StandardLocations.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace qc::updates {
namespace {

constexpr long maxDownload = 512L * 1024 * 1024;

// Appends one chunk of the download to the string behind `out`. Returning fewer bytes than were
// given makes curl abort the transfer, so 0 stops a body that would grow past `maxDownload`; a
// body of exactly that size still passes.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out)
{
    auto* bytes = static_cast<std::string*>(out);
    if (bytes->size() + size * count > std::size_t(maxDownload))
        return 0;
    bytes->append(data, size * count);
    return size * count;
}

// The body of an HTTPS address with certificate checks; the error sentence otherwise.
std::pair<std::optional<std::string>, std::string> fetch(const std::string& url)
{
    static std::once_flag once;
    // Global set-up belongs before the first handle and runs once, whichever thread fetches first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return {std::nullopt, "the network library could not start"};
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are followed, so they need the same limit to HTTPS as the first address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An HTTP status of 400 or above becomes an error; otherwise the server's error page would be
    // returned as the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        return {std::nullopt, std::string(curl_easy_strerror(result)) + " (" + url + ")"};
    return {std::move(body), {}};
}

} // namespace

AppUpdater& AppUpdater::shared()
{
    static auto* updater = new AppUpdater();
    return *updater;
}

void AppUpdater::start(UpdateSettings settings)
{
    // `key_` doubles as the mark that the updater runs, so a second start keeps the first key and
    // feed.
    if (key_)
        return;
    key_ = settings.usableKey();
    if (!key_)
        return;
    feed_ = settings.feed;
    setCanCheck(true);
    Log::write("updates: on, feed " + feed_);
}

void AppUpdater::setCanCheck(bool can)
{
    if (can == canCheck_)
        return;
    canCheck_ = can;
    emit canCheckChanged(can);
}

void AppUpdater::checkForUpdates()
{
    if (!key_ || !canCheck_)
        return;
    // Switched off before the job is queued, so a second request during a check returns early;
    // `finished` switches it on again.
    setCanCheck(false);
    const std::string current = QCoreApplication::applicationVersion().toStdString();
    struct Found {
        std::optional<std::filesystem::path> package;
        std::string version;
    };
    // Key, feed and version are captured as copies, so the job reads no members of the updater.
    inBackground(this, "updates", [key = *key_, feed = feed_, current] {
        std::optional<std::filesystem::path> package;
        std::string version;
        auto report = [&](const std::string& problem) { Log::write("updates: " + problem); };
        auto [feedBytes, feedError] = fetch(feed);
        auto [signature, signatureError] = fetch(feed + ".sig");
        if (!feedBytes || !signature) {
            report(feedBytes ? signatureError : feedError);
        } else if (auto entry = verifiedFeed(*feedBytes, *signature, key); !entry) {
            report("the update feed's signature does not hold; nothing was used");
        } else if (isNewer(entry->version, current)) {
            auto [bytes, error] = fetch(entry->packageUrl);
            const std::string name = QUrl(QString::fromStdString(entry->packageUrl)).fileName().toStdString();
            if (!bytes) {
                report(error);
            } else if (!signatureHolds(*bytes, entry->packageSignature, key)) {
                report("the package for " + entry->version + " is not signed by us; it was discarded");
            } else if (!files::isBareFileName(name)) {
                report("the package for " + entry->version + " has no usable file name");
            } else {
                const auto folder = files::cachesFolder() / "Updates";
                std::error_code ignored;
                std::filesystem::create_directories(folder, ignored);
                if (auto written = files::writeAtomically(folder / name, *bytes); written) {
                    package = folder / name;
                    version = entry->version;
                } else {
                    report(written.error());
                }
            }
        }
        return Found{package, version};
    }, [this](Found found) { finished(found.package, found.version); });
}

void AppUpdater::finished(std::optional<std::filesystem::path> package, std::string version)
{
    // Comes before `checked`, so a slot of that signal can already start another check.
    setCanCheck(true);
    emit checked(package ? std::optional(version) : std::nullopt);
    if (package)
        installWhenFree(*package, std::move(version));
}

void AppUpdater::installWhenFree(std::filesystem::path package, std::string version)
{
    // Overwrites a package still waiting. `offer` is looked up when the action runs, not now, so
    // it can be set in the meantime.
    postponed_ = [this, package = std::move(package), version] {
        if (offer)
            offer(package, version);
    };
    if (busy && busy()) {
        Log::write("updates: " + version + " waits for the recording or export to end");
        return;
    }
    resume();
}

void AppUpdater::resume()
{
    if (!postponed_ || (busy && busy()))
        return;
    // Taken out and cleared before the call, so a hand-over that leads back to `resume` does not
    // run twice, and one postponed during the call is not lost.
    auto action = std::move(postponed_);
    postponed_ = nullptr;
    action();
}

} // namespace qc::updates
