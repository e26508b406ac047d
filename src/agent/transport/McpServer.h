#pragma once

#include "agent/protocol/MessageHandler.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace qc::agent {

// The agent server's transport: JSON-RPC messages, one per line, on standard input; responses,
// one per line, on standard output and nothing else there. A reader thread takes the lines and
// answers pings and unreadable lines at once; every other message waits its turn on the request
// thread, which handles them one at a time in arrival order. A cancellation stops a queued or
// running request by id and drops its response. At the end of input the queued requests are
// still answered, then the server ends.
class McpServer {
public:
    // The longest line read; a longer one gets a parse error and is skipped.
    static constexpr std::size_t maxLineBytes = 8 * 1024 * 1024;

    // Serves `inputFd` and writes responses to `outputFd` until the input ends and every queued
    // request is answered, then calls `finished` (on the reader thread). Main thread.
    McpServer(int inputFd, int outputFd);
    ~McpServer();
    McpServer(const McpServer&) = delete;
    McpServer& operator=(const McpServer&) = delete;

    void start(std::function<void()> finished);

private:
    struct Request {
        std::string line;
        std::optional<std::string> key;
        std::stop_source stop;
    };

    void readUntilEnd();
    void receive(std::string_view line);
    void cancel(const nlohmann::json& params);
    void serveRequests();
    std::shared_ptr<Request> nextRequest();
    // Takes a finished request out of `running_`; whether it was cancelled by then.
    bool forget(const std::shared_ptr<Request>& request);
    void write(const nlohmann::json& response);

    const int inputFd_;
    const int outputFd_;
    MessageHandler handler_;
    std::function<void()> finished_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Request>> queue_;
    // Every queued or running request that has an id, by its key; several may share one.
    std::multimap<std::string, std::shared_ptr<Request>> running_;
    bool inputEnded_ = false;

    std::mutex writeMutex_;
    std::thread requestThread_;
    std::thread readerThread_;
};

// The whole `--mcp` process: an offscreen GUI application (no window, no display), the server
// on standard input and output, and exit status 0 at the end of input.
int runMcpServer(int argc, char** argv);

} // namespace qc::agent
