// What logging costs the thread that logs (capture callbacks and the main thread log at any
// moment), against appending the line on that thread itself.
#include "base/log/Log.h"
#include "base/log/LogLine.h"
#include "base/log/LogWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace {

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qc-bench-log-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("XDG_STATE_HOME", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

const std::string message = "recording: appended frame 1234 of the screen (1920x1080) after 16.7 ms";

void logWriteCaller(benchmark::State& state)
{
    benchFolder();
    for (auto _ : state)
        qc::Log::write(message);
    // Outside the timed loop: what the log's own thread does later is not the caller's cost.
    qc::Log::flush();
}
BENCHMARK(logWriteCaller);

void appendOnCallerThread(benchmark::State& state)
{
    const std::filesystem::path file = benchFolder() / "direct.log";
    for (auto _ : state) {
        std::string line = qc::logLine(std::chrono::system_clock::now(), message);
        int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
        ::close(fd);
    }
}
BENCHMARK(appendOnCallerThread);

// The two halves of the caller's cost: handing the line to the log's thread, and the system log.
void queueLine(benchmark::State& state)
{
    qc::LogWriter writer(benchFolder() / "queued.log");
    for (auto _ : state)
        writer.append(qc::logLine(std::chrono::system_clock::now(), message));
    writer.flush();
}
BENCHMARK(queueLine);

void systemLog(benchmark::State& state)
{
    for (auto _ : state)
        ::syslog(LOG_USER | LOG_NOTICE, "Quellcast: %s", message.c_str());
}
BENCHMARK(systemLog);

void escapeMessage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qc::escapeLogMessage(message));
}
BENCHMARK(escapeMessage);

} // namespace
