/*
 * Puts a question to the running application and waits for its answer, starting the application
 * when none comes. The question goes out as a link in a D-Bus signal, and the answer comes back
 * through a reply file named in the request. askApp posts once and polls that file for a first,
 * configurable time; after that it launches the executable and posts again before each further
 * wait of one second. A stop request ends any of these waits early, and the reply file is removed
 * on every way out.
 */
#include "agent/link/AppLink.h"

#include "agent/core/ToolArguments.h"
#include "model/setuplink/SetupLink.h"
#include "platform/files/ReadFile.h"
#include "platform/settings/SettingsStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace qc::agent {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pollInterval = std::chrono::milliseconds(150);

// Resolves the running binary through /proc; an empty path means it couldn't be read, and
// launchApplication then starts nothing.
std::filesystem::path ownExecutable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
}

// A signal has no reply and send doesn't report whether anyone listened, so success shows only in
// the reply file.
void post(const std::string& link)
{
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromUtf8(setuplink::objectPath.data(), setuplink::objectPath.size()),
                                                     QString::fromUtf8(setuplink::interfaceName.data(), setuplink::interfaceName.size()),
                                                     QString::fromUtf8(setuplink::signalName.data(), setuplink::signalName.size()));
    signal << QString::fromStdString(ownExecutable().string()) << QString::fromStdString(link);
    QDBusConnection::sessionBus().send(signal);
}

// Sleeps until `until` or until a stop is requested; false when stopped.
bool sleepUntil(Clock::time_point until, std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is always false, so a spurious wake-up goes back to sleep and only the
    // deadline or the stop token ends the wait.
    wake.wait_until(lock, stop, until, [] { return false; });
    return !stop.stop_requested();
}

// Neither an answer nor stopped means that the time ran out.
struct Waited {
    std::optional<nlohmann::json> answer;
    bool stopped = false;
};

Waited answerWithin(const std::filesystem::path& replyFile, double seconds, std::stop_token stop)
{
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        if (stop.stop_requested())
            return {std::nullopt, true};
        // A file that is missing or doesn't parse yet counts as no answer so far and is read again
        // at the next poll.
        if (auto bytes = files::readFile(replyFile))
            if (auto answer = setuplink::parseAnswer(*bytes))
                return {std::move(answer), false};
        // The deadline caps the sleep, so the last poll interval doesn't overrun the time given.
        if (!sleepUntil(std::min(deadline, Clock::now() + pollInterval), stop))
            return {std::nullopt, true};
    }
    return {};
}

// Starts the application, our own executable, when there is an X11 session it can run in.
void launchApplication()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    const auto executable = ownExecutable();
    if (!executable.empty())
        QProcess::startDetached(QString::fromStdString(executable.string()), {});
}

// Tied to the scope so that an answer, a cancellation and a timeout all clean up. The error code
// keeps remove from throwing in a destructor, and a file that was never written is no problem.
struct RemoveWhenDone {
    std::filesystem::path file;
    ~RemoveWhenDone()
    {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};

} // namespace

Result<nlohmann::json, McpError> askApp(std::string_view question, const SetupParameters& parameters, std::stop_token stop)
{
    const McpError cancelled{"The request was cancelled."};
    setuplink::Request request{std::string(question), parameters, setuplink::newReplyFile(), Uuid::make()};
    const RemoveWhenDone cleanup{request.replyFile};
    // Built once and posted unchanged each time: a late answer to an earlier post lands in the
    // same file and ends the current wait.
    const std::string link = request.link();

    const double firstWait = SettingsStore::application().get(appLinkFirstWait);
    const std::int64_t attempts = SettingsStore::application().get(appLinkAttempts);

    post(link);
    Waited waited = answerWithin(request.replyFile, firstWait, stop);
    if (waited.answer)
        return std::move(*waited.answer);
    if (waited.stopped)
        return fail(cancelled);

    launchApplication();
    // Posted anew on each round because a signal sent before the application listens is lost to
    // it. The rounds run even when nothing was launched.
    for (std::int64_t attempt = 0; attempt < attempts; ++attempt) {
        post(link);
        waited = answerWithin(request.replyFile, 1.0, stop);
        if (waited.answer)
            return std::move(*waited.answer);
        if (waited.stopped)
            return fail(cancelled);
    }
    const long total = std::lround(firstWait + double(attempts) + 1);
    return fail(McpError{"Quellcast didn't answer within " + std::to_string(total)
                         + " s (is it running, and can it be started on this desktop?)."});
}

SetupParameters setupParameters(const nlohmann::json& arguments)
{
    SetupParameters out;
    for (const char* key : {"camera", "microphone"})
        if (auto value = args::string(arguments, key))
            out.emplace_back(key, *value);
    // A switch given as false is sent as "0", whereas one left out of the arguments is not sent at
    // all.
    for (const char* key : {"camera_on", "microphone_on", "system_audio", "teleprompter", "follow_voice"})
        if (auto value = args::boolean(arguments, key))
            out.emplace_back(key, *value ? "1" : "0");
    return out;
}

} // namespace qc::agent
