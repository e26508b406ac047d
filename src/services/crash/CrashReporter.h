#pragma once

#include "services/crash/CrashService.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qc::crash {

enum class Consent { send, dontSend, alwaysSend };

// Crash and error reports: every event is scrubbed and kept as a pending file; nothing leaves
// the machine before the user agreed, once ("Send") or for good ("Always Send"). At most
// `eventLimit` events are handled per run. Events may arrive on any thread; asking happens on
// the main thread.
class CrashReporter {
public:
    static constexpr int eventLimit = 20;
    static constexpr std::size_t breadcrumbLimit = 30;

    // The one reporter of the application.
    static CrashReporter& shared();

    // "<support folder>/Crash Reports".
    static std::filesystem::path pendingFolder();

    // Asks the user about pending reports; none leaves them pending. Filled in by the application.
    std::function<std::optional<Consent>()> ask;
    // Beta builds started with "--test-offline" send to an address where nothing answers.
    bool offline = false;

    // The before-send work for one event: count, scrub, keep, then send or ask. Any thread.
    void handle(nlohmann::json event);

    // An error the program ran into while doing `what`; only sent in mode always, and then
    // without its message: the domain and code alone (and those of the underlying error).
    void report(std::string_view what, std::string_view domain, int code,
                std::optional<std::pair<std::string, int>> underlying = std::nullopt);

    // A line of the trail included in later events; the last 30 are kept. Any thread.
    void addBreadcrumb(std::string message);

    // Turns automatic sending on or off; on sends what is pending at once. Main thread.
    void setAlways(bool always);

    // Sends the pending reports, asking first unless the user chose to always send. Main thread.
    void askAboutPendingReports();

    // Uploads the files one after another on a worker thread; each one sent is removed, one
    // that failed stays for the next launch. The future is ready when all were tried.
    std::shared_future<void> sendPending(std::vector<std::filesystem::path> files);

    // The pending reports, "<event id>.json".
    static std::vector<std::filesystem::path> pendingFiles();

private:
    nlohmann::json withContext(nlohmann::json event);

    std::atomic<int> counter_{0};
    bool asking_ = false;
    std::mutex breadcrumbsMutex_;
    std::deque<nlohmann::json> breadcrumbs_;
};

// The machine and build facts every report carries: "release", "environment", and the
// operating system and device contexts.
nlohmann::json reportFacts();

} // namespace qc::crash
