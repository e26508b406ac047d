#include "agent/transport/McpServer.h"

#include "agent/core/FileDescriptors.h"
#include "agent/core/ToolContent.h"
#include "agent/protocol/LargeNumbers.h"
#include "agent/protocol/MessageText.h"
#include "agent/transport/LineSplitter.h"
#include "agent/transport/MessageId.h"
#include "agent/transport/RequestKey.h"
#include "base/log/Log.h"
#include "speech/models/ModelDownloads.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// Whether nothing but blanks of any kind (Unicode space separators) and tabs is in the line.
bool isBlank(std::string_view line)
{
    for (const QChar ch : QString::fromUtf8(line.data(), qsizetype(line.size())))
        if (ch != u'\t' && ch.category() != QChar::Separator_Space)
            return false;
    return true;
}

} // namespace

McpServer::McpServer(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

McpServer::~McpServer()
{
    if (readerThread_.joinable())
        readerThread_.join();
    if (requestThread_.joinable())
        requestThread_.join();
}

void McpServer::start(std::function<void()> finished)
{
    finished_ = std::move(finished);
    handler_.setNotifier([this](const Json& notification) { write(notification); });
    requestThread_ = std::thread([this] { serveRequests(); });
    readerThread_ = std::thread([this] { readUntilEnd(); });
}

void McpServer::readUntilEnd()
{
    LineSplitter splitter(maxLineBytes, {
        [this](std::string_view line) {
            if (!line.empty())
                receive(line);
        },
        [this](std::string_view head, std::string_view tail) {
            // The client still waits for an answer to its request: it gets one by its id
            // whenever the start or the end of the line tells it.
            Json id = glance(head).id.value_or(idAtEnd(tail).value_or(nullptr));
            write(protocolError(id, -32700, "Parse error: the line is longer than 8 MB."));
        },
    });
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        splitter.feed(std::string_view(buffer.data(), std::size_t(n)));
    }
    splitter.finish();

    {
        std::lock_guard lock(queueMutex_);
        inputEnded_ = true;
    }
    queued_.notify_all();
    requestThread_.join();
    if (finished_)
        finished_();
}

void McpServer::receive(std::string_view line)
{
    auto parsed = parseMessage(line);
    // A number too large for a double is valid JSON: the request still gets its answer, by its id.
    std::string held;
    if (!parsed)
        if (auto rewritten = withLargeNumbersHeld(line)) {
            held = std::move(*rewritten);
            line = held;
            parsed = parseMessage(line);
        }
    if (!parsed) {
        // Nesting beyond the limit is refused before anything of the message is built; the
        // request is answered by its id when that can be read around the deep part.
        if (const MessageGlance seen = glance(line); seen.depth > maxMessageDepth) {
            write(protocolError(seen.id.value_or(nullptr), -32700,
                                "Parse error: the message is nested more than " + std::to_string(maxMessageDepth)
                                    + " levels deep."));
            return;
        }
    }
    if (!parsed || !parsed->is_object()) {
        if (isBlank(line))
            return;
        // A client waits for the answer to its own id: a message that does not read whole (text
        // that is not UTF-8, a lone surrogate escape, a string cut short) is still answered by
        // it when the id can be read before the fault or, put last, after it.
        std::optional<Json> id;
        if (!parsed) {
            id = glance(line).id;
            if (!id)
                id = idAtEnd(line);
        }
        write(protocolError(id.value_or(nullptr), -32700, "Parse error: not a JSON object"));
        return;
    }
    const Json& message = *parsed;
    const auto method = message.find("method");
    const auto id = message.find("id");
    if (method != message.end() && method->is_string()) {
        if (*method == "notifications/cancelled") {
            cancel(message.value("params", Json()));
            return;
        }
        if (*method == "ping" && id != message.end()) {
            write(Json{{"jsonrpc", "2.0"}, {"id", *id}, {"result", Json::object()}});
            return;
        }
    }

    auto request = std::make_shared<Request>();
    request->line = std::string(line);
    if (id != message.end())
        request->key = requestKey(*id);
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(request);
        if (request->key)
            running_.emplace(*request->key, request);
    }
    queued_.notify_one();
}

void McpServer::cancel(const Json& params)
{
    if (!params.is_object() || !params.contains("requestId"))
        return;
    const std::string key = requestKey(params["requestId"]);
    bool found = false;
    {
        // Stopped under the lock that `forget` takes, so a request is either stopped before it
        // is answered, or answered and no longer found here: an answered request is never
        // reported cancelled. Every request still waiting or running under that id is stopped,
        // so a reused id never leaves one of them beyond reach.
        std::lock_guard lock(queueMutex_);
        const auto [first, last] = running_.equal_range(key);
        for (auto it = first; it != last; ++it) {
            it->second->stop.request_stop();
            found = true;
        }
    }
    if (!found)
        return;
    std::string entry = "mcp: request " + key + " cancelled";
    if (const auto reason = params.find("reason"); reason != params.end() && reason->is_string())
        entry += " (" + reason->get<std::string>() + ")";
    Log::write(entry);
}

std::shared_ptr<McpServer::Request> McpServer::nextRequest()
{
    std::unique_lock lock(queueMutex_);
    queued_.wait(lock, [this] { return !queue_.empty() || inputEnded_; });
    if (queue_.empty())
        return nullptr;
    auto request = queue_.front();
    queue_.pop_front();
    return request;
}

void McpServer::serveRequests()
{
    while (auto request = nextRequest()) {
        std::optional<nlohmann::json> response;
        if (!request->stop.stop_requested())
            response = handler_.handle(request->line, request->stop.get_token());
        if (!forget(request) && response)
            write(*response);
    }
}

bool McpServer::forget(const std::shared_ptr<Request>& request)
{
    std::lock_guard lock(queueMutex_);
    if (request->key) {
        const auto [first, last] = running_.equal_range(*request->key);
        for (auto it = first; it != last; ++it) {
            if (it->second == request) {
                running_.erase(it);
                break;
            }
        }
    }
    return request->stop.stop_requested();
}

void McpServer::write(const Json& response)
{
    const std::string line = compactLine(response) + "\n";
    std::lock_guard lock(writeMutex_);
    // A client that has gone cannot be told; the end of input follows.
    writeAll(outputFd_, line);
}

int runMcpServer(int argc, char** argv)
{
    // A client that goes away must not kill the server in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    // Responses get standard output to themselves: whatever else a library prints there goes
    // to standard error instead.
    const int responses = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quellcast"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quellcast"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // What a download killed part-way left in the models folder goes now, not only when a tool
    // first needs a speech model: a whole model's staged file runs to hundreds of megabytes.
    speech::removeLeftoverDownloads();

    McpServer server(STDIN_FILENO, responses < 0 ? STDERR_FILENO : responses);
    server.start([&application] {
        QMetaObject::invokeMethod(&application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QGuiApplication::exec();
    Log::flush();
    return 0;
}

} // namespace qc::agent
