/*
 * Runs the server as a child process inside a throw-away home and talks to it in lines of JSON
 * over two pipes. Requests go out through call, send and sendLine; replies come back through
 * readLine, which buffers raw bytes, then readMessage, which parses, and awaitResponse, which
 * matches the id. The destructor closes the input and waits for the child, so an AgentHome used by
 * a server should outlive it.
 */
#include "agent/client/ServerProcess.h"

#include "support/BuildTree.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qc::test {

AgentHome::AgentHome()
{
    std::filesystem::create_directories(recordingsFolder());
    std::filesystem::create_directories(runtimeFolder());
    ::chmod(runtimeFolder().c_str(), 0700);
}

std::filesystem::path AgentHome::recordingsFolder() const
{
    return home() / "Videos" / "Quellcast";
}

std::filesystem::path AgentHome::settingsFile() const
{
    return home() / ".config" / "quellcast" / "quellcast.json";
}

std::filesystem::path AgentHome::runtimeFolder() const
{
    return home() / "runtime";
}

std::filesystem::path AgentHome::logFile() const
{
    return home() / ".local" / "state" / "Quellcast" / "Logs" / "Quellcast.log";
}

void AgentHome::writeSettings(const nlohmann::json& settings) const
{
    // Opening an output stream does not create missing folders, so the parent has to exist first.
    std::filesystem::create_directories(settingsFile().parent_path());
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before the method returns.
    std::ofstream(settingsFile()) << settings.dump();
}

std::map<std::string, std::string> AgentHome::environment(const std::optional<std::string>& busAddress) const
{
    // Built from nothing rather than copied from the test's own environment, so a variable not
    // named here does not reach the server.
    std::map<std::string, std::string> env{
        {"HOME", home().string()},
        {"XDG_CONFIG_HOME", (home() / ".config").string()},
        {"XDG_DATA_HOME", (home() / ".local" / "share").string()},
        {"XDG_STATE_HOME", (home() / ".local" / "state").string()},
        {"XDG_CACHE_HOME", (home() / ".cache").string()},
        {"XDG_RUNTIME_DIR", runtimeFolder().string()},
        {"TMPDIR", home().string()},
        {"LANG", "C.UTF-8"},
        // No session bus unless the test runs one: nothing reaches the desktop's own bus.
        {"DBUS_SESSION_BUS_ADDRESS", busAddress.value_or("unix:path=" + (home() / "no-bus").string())},
    };
    // The search path and the sanitizers' options are handed through when set; an unset one stays
    // absent instead of becoming empty.
    for (const char* passed : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(passed))
            env[passed] = value;
    return env;
}

std::filesystem::path ServerProcess::executable()
{
    return qc::test::quellcastExecutable();
}

// Prepares both pipes, the child's descriptors, its environment and its arguments, then spawns.
// The parent's pipe ends are stored in the members once the spawn has succeeded.
ServerProcess::ServerProcess(const std::map<std::string, std::string>& environment)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the child from inheriting the parent's ends. With a copy of the write
    // end of its own input it would not see end of file when closeInput runs. The duplicates made
    // onto descriptors 0 and 1 do not carry the flag and stay open.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    const std::string errorFile = (scratch_.path() / "stderr.txt").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // Standard error goes to a file because nobody drains it while the test runs; a pipe could
    // fill up and block the server.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> envText;
    for (const auto& [name, value] : environment)
        envText.push_back(name + "=" + value);
    // These pointers reach into the strings of envText, so they are collected after that vector
    // has its final size; a later reallocation could leave them dangling.
    std::vector<char*> envp;
    for (auto& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = executable().string();
    std::string flag = "--mcp";
    char* argv[] = {const_cast<char*>(program.c_str()), flag.data(), nullptr};

    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    // Once the child has its copies, the parent drops the child's ends. Were the write end of the
    // output kept open here, readLine would not see end of file after the server exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // posix_spawn returns the error number itself, with 0 for success.
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    input_ = toChild[1];
    output_ = fromChild[0];
}

ServerProcess::~ServerProcess()
{
    // End of input is the request to finish. A server still running after 30 seconds is killed,
    // and the second wait collects its exit status so that no zombie stays behind.
    closeInput();
    if (!waitForExit(std::chrono::seconds(30))) {
        ::kill(pid_, SIGKILL);
        waitForExit(std::chrono::seconds(10));
    }
    if (output_ >= 0)
        ::close(output_);
}

void ServerProcess::sendLine(std::string_view line)
{
    std::string bytes(line);
    bytes += '\n';
    std::size_t written = 0;
    // A pipe may take part of the bytes at a time, so the loop goes on from what was written and
    // retries when a signal interrupts the call.
    while (written < bytes.size()) {
        const ssize_t n = ::write(input_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("the server stopped reading its input");
        written += std::size_t(n);
    }
}

void ServerProcess::send(const nlohmann::json& message)
{
    sendLine(message.dump());
}

// Wraps the arguments in a JSON-RPC tools/call request and does not wait for the reply;
// awaitResponse fetches that under the same id.
void ServerProcess::call(const nlohmann::json& id, std::string_view tool, const nlohmann::json& arguments)
{
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
          {"params", {{"name", std::string(tool)}, {"arguments", arguments}}}});
}

void ServerProcess::closeInput()
{
    if (input_ >= 0) {
        ::close(input_);
        // The reset makes a second call do nothing, which matters because the destructor closes
        // the input again after a test has done so.
        input_ = -1;
    }
}

std::optional<std::string> ServerProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the clock is looked at, so a line that already arrived is
        // returned even with a timeout of zero. Bytes after the newline stay for the next call, as
        // does a partial line when time runs out.
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The rest is cut to whole milliseconds, so less than 1 ms left counts as time up.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd waiting{output_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[65536];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        buffered_.append(chunk, std::size_t(n));
    }
}

std::optional<nlohmann::json> ServerProcess::readMessage(std::chrono::milliseconds timeout)
{
    auto line = readLine(timeout);
    if (!line)
        return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object;
    // the one test below covers both bad syntax and a wrong type.
    auto parsed = nlohmann::json::parse(*line, nullptr, false);
    if (!parsed.is_object())
        throw std::runtime_error("not a JSON object on standard output: " + *line);
    return parsed;
}

// Messages with another id, and notifications without one, are read and dropped. Replies to
// several outstanding calls therefore have to be awaited in the order they arrive.
nlohmann::json ServerProcess::awaitResponse(const nlohmann::json& id, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        auto message = readMessage(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (!message)
            break;
        if (message->value("id", nlohmann::json()) == id)
            return *message;
    }
    throw std::runtime_error("no response to " + id.dump() + "; standard error:\n" + standardError());
}

std::optional<int> ServerProcess::waitForExit(std::chrono::milliseconds timeout)
{
    // A child can be collected by waitpid once, so its status is kept for later calls, the
    // destructor's among them.
    if (status_)
        return status_;
    const auto deadline = Clock::now() + timeout;
    // Checks at least once even with a timeout of zero, then about every 10 ms.
    do {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        ::usleep(10000);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

// Reads the file afresh each time, so during a run it gives what the server has written so far.
std::string ServerProcess::standardError() const
{
    std::ifstream file(scratch_.path() / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string firstText(const nlohmann::json& response)
{
    // Each missing level falls back to an empty value, so a reply without a result or without
    // content gives an empty string.
    const auto& content = response.value("result", nlohmann::json::object()).value("content", nlohmann::json::array());
    return content.empty() ? std::string() : content[0].value("text", std::string());
}

bool isToolError(const nlohmann::json& response)
{
    // A protocol-level error has no result and gives false here; true needs a result that carries
    // the flag.
    return response.value("result", nlohmann::json::object()).value("isError", false);
}

} // namespace qc::test
