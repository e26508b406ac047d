#pragma once

#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qc::test {

// A private home for an agent server: HOME, the XDG folders and the runtime folder all inside
// one temporary folder, so that the server sees only the recordings and settings a test puts
// there.
class AgentHome {
public:
    AgentHome();

    const std::filesystem::path& home() const { return dir_.path(); }
    std::filesystem::path recordingsFolder() const;   // ~/Videos/Quellcast, made
    std::filesystem::path settingsFile() const;       // the application's settings file
    std::filesystem::path runtimeFolder() const;      // $XDG_RUNTIME_DIR, made, mode 0700
    std::filesystem::path logFile() const;

    // Writes the application's settings file.
    void writeSettings(const nlohmann::json& settings) const;

    // The environment a server of this home runs with: no display, and no session bus unless
    // one is given.
    std::map<std::string, std::string> environment(const std::optional<std::string>& busAddress = std::nullopt) const;

private:
    TempDir dir_;
};

// `quellcast --mcp` started with the given environment (and nothing else of the test's), its
// standard input and output on pipes, its standard error in a file.
class ServerProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit ServerProcess(const std::map<std::string, std::string>& environment);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The built executable (QC_BUILD_DIR/src/main/quellcast).
    static std::filesystem::path executable();

    void sendLine(std::string_view line);
    void send(const nlohmann::json& message);
    // Sends a request with this id and returns the id.
    void call(const nlohmann::json& id, std::string_view tool, const nlohmann::json& arguments = nlohmann::json::object());
    void closeInput();

    // The next line of standard output, or none when none came within `timeout` or the output
    // ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    std::optional<nlohmann::json> readMessage(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Reads messages until the one whose "id" is `id`; throws on a time-out. A line that is
    // not a JSON object also throws: standard output carries nothing else.
    nlohmann::json awaitResponse(const nlohmann::json& id, std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // The exit status after the process ended, or none when it still ran after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    std::string standardError() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    TempDir scratch_;
    std::optional<int> status_;
};

// The text of a tools/call result's first content item.
std::string firstText(const nlohmann::json& response);
bool isToolError(const nlohmann::json& response);

} // namespace qc::test
