#include "support/BuildTree.h"
#include <gtest/gtest.h>

#include "base/log/Log.h"
#include "capture/screen/Painter.h"
#include "capture/screen/ScreenRecorder.h"
#include "capture/screen/TestDesktop.h"
#include "platform/clock/HostClock.h"
#include "base/folders/StandardLocations.h"
#include "platform/movie/MovieProbe.h"
#include "platform/movie/MovieSettings.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

// Last: its X headers define macros that clash with other names.
#include "support/x11/PrivateServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qc {
namespace {

using namespace std::chrono_literals;
using test::desktop;
using test::displayTarget;
using test::FileSizeLimit;

std::string logText()
{
    Log::flush();
    std::ifstream in(files::logsFolder() / "Quellcast.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(ScreenRecorder, AWriteFailureInATakeWithoutSoundIsLoggedOnceAndNamesTheFile)
{
    desktop();
    test::TempDir dir;
    const auto file = dir / "screen.mov";
    const std::string line = "screen writer failed mid-recording: could not write to \"" + file.string() +
                             "\": File too large";
    test::Painter painter(300, 300, 400, 300, 0x406080, true);
    std::optional<Result<double, RecorderError>> stopped;
    {
        // Enough for the movie's header, not for its first fragment, which comes after 0.5 s.
        FileSizeLimit limit(8 * 1024);
        ScreenRecorder recorder(0.5);
        ASSERT_TRUE(recorder.start(displayTarget(), {400, 300}, file, x11::Rect{300, 300, 400, 300}, false, false));
        // A minute covers a busy machine.
        const double giveUp = HostClock::now() + 60;
        while (occurrences(logText(), line) == 0 && HostClock::now() < giveUp)
            std::this_thread::sleep_for(200ms);
        stopped = recorder.stop();
    }
    EXPECT_EQ(occurrences(logText(), line), 1u) << "logged during the take, and only once";
    ASSERT_FALSE(*stopped);
    EXPECT_EQ(stopped->error().description(),
              "Could not write the video: could not write to \"" + file.string() + "\": File too large");
}

TEST(ScreenRecorder, AWriteFailureMidTakeEndsItAtOnceAndKeepsAMovieThatPlaysToIt)
{
    desktop();
    test::TempDir dir;
    const auto file = dir / "screen.mov";
    test::Painter painter(300, 300, 400, 300, 0x406080, true);
    std::atomic<int> calls{0};
    std::optional<RecorderError> told;
    std::mutex toldMutex;
    std::optional<Result<double, RecorderError>> stopped;
    {
        ScreenRecorder recorder(0.5);
        recorder.setOnUnexpectedStop([&](const RecorderError& why) {
            std::lock_guard lock(toldMutex);
            told = why;
            ++calls;
        });
        ASSERT_TRUE(recorder.start(displayTarget(), {400, 300}, file, x11::Rect{300, 300, 400, 300}, false, false));
        std::error_code ec;
        const auto header = std::filesystem::file_size(file, ec);
        const double giveUp = HostClock::now() + 60;
        while (std::filesystem::file_size(file, ec) <= header && HostClock::now() < giveUp)
            std::this_thread::sleep_for(20ms);
        ASSERT_GT(std::filesystem::file_size(file, ec), header) << "no fragment was written";
        {
            // The disk fills up: the next fragment cannot be written whole.
            FileSizeLimit limit(std::filesystem::file_size(file, ec) + 512);
            while (calls == 0 && HostClock::now() < giveUp)
                std::this_thread::sleep_for(20ms);
            stopped = recorder.stop();
        }
    }
    ASSERT_EQ(calls, 1) << "the take ends by itself once, as soon as the failure is seen";
    {
        std::lock_guard lock(toldMutex);
        ASSERT_TRUE(told);
        EXPECT_EQ(told->kind, RecorderError::Kind::writerFailed);
        EXPECT_NE(told->description().find("File too large"), std::string::npos) << told->description();
    }
    ASSERT_TRUE(*stopped) << "what was written before the failure is the take: " << stopped->error().description();
    // Read back by ffmpeg itself: no damaged picture or packet at the end.
    FILE* pipe = ::popen(("ffmpeg -v error -nostdin -i '" + file.string() + "' -fps_mode passthrough -f null - 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string errors;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        errors.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    // Only reading faults count: the null output's own complaint about two pictures that land on
    // one of its time steps says nothing of the file.
    std::string faults;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (line.find("non monotonically increasing dts") == std::string::npos)
            faults += line + "\n";
    EXPECT_EQ(faults, "");
    EXPECT_GE(test::probeMovie(file, false).pictures.size(), 1u);
}

// What the disk held when it filled up is kept: only the piece being written then is lost.
// Measured on the movie itself, not on the clock, since how far the writer is behind the screen
// depends on how busy the machine is (the time lost on a quiet machine is printed).
TEST(ScreenRecorder, AFileSizeLimitMidTakeKeepsWhatWasOnDiskAndLosesOnlyThePieceInFlight)
{
    desktop();
    test::TempDir dir;
    const auto file = dir / "screen.mov";
    const auto onDisk = dir / "on-disk.mov";
    test::Painter painter(300, 300, 400, 300, 0x406080, true);
    std::atomic<double> failedAt{0};
    std::optional<Result<double, RecorderError>> stopped;
    const double fragment = movie::MovieSettings{}.fragmentSeconds;
    {
        // The movie's own fragment length, with sound, as in a take.
        ScreenRecorder recorder;
        recorder.setOnUnexpectedStop([&](const RecorderError&) {
            if (failedAt == 0)
                failedAt = HostClock::now();
        });
        ASSERT_TRUE(recorder.start(displayTarget(), {400, 300}, file, x11::Rect{300, 300, 400, 300}, true, false));
        // A few pieces on disk, however slowly the machine writes them.
        const auto length = [](const std::filesystem::path& movie) {
            const auto probed = test::probeMovie(movie, false);
            return probed.pictures.empty() ? 0.0 : probed.pictures.back().time;
        };
        const double enough = HostClock::now() + 120;
        while (length(file) < 4 * fragment && HostClock::now() < enough)
            std::this_thread::sleep_for(100ms);
        std::filesystem::copy_file(file, onDisk);
        {
            FileSizeLimit limit(std::filesystem::file_size(onDisk) + 512);
            const double giveUp = HostClock::now() + 60;
            while (failedAt == 0 && HostClock::now() < giveUp)
                std::this_thread::sleep_for(10ms);
            stopped = recorder.stop();
        }
    }
    ASSERT_GT(failedAt, 0) << "the limit was never reached";
    ASSERT_TRUE(*stopped) << stopped->error().description();
    const auto before = test::probeMovie(onDisk, false);
    const auto kept = test::probeMovie(file, false);
    ASSERT_FALSE(before.pictures.empty());
    ASSERT_GE(before.pictures.back().time, 4 * fragment) << "too little was on disk to judge";
    ASSERT_FALSE(kept.pictures.empty());
    // The copy may end inside a piece still being written, which the limit then cuts: up to one
    // piece of what the copy shows can be lost, no more.
    EXPECT_GE(kept.pictures.back().time, before.pictures.back().time - fragment - 0.05)
        << "the movie ends " << before.pictures.back().time - kept.pictures.back().time
        << " s before what was on disk when it filled up";
    const double failedOnMovieClock = failedAt - **stopped;
    std::printf("write failure at %.2f s: last picture at %.2f s, on disk before %.2f s\n", failedOnMovieClock,
                kept.pictures.back().time, before.pictures.back().time);
}

TEST(ScreenRecorder, AFileThatCantBeMadeIsNamed)
{
    desktop();
    test::TempDir dir;
    const auto file = dir / "gone" / "screen.mov";
    ScreenRecorder recorder;
    auto started = recorder.start(displayTarget(), {200, 100}, file, x11::Rect{0, 0, 200, 100}, false, false);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().description(), "Could not write the video: could not create \"" + file.string() +
                                                 "\": No such file or directory. Check that the folder exists "
                                                 "and that you may write there.");
}

// Reads what a child writes until `until` says enough or `seconds` pass.
std::string readFrom(int fd, double seconds, const std::function<bool(const std::string&)>& until)
{
    std::string text;
    const double giveUp = HostClock::now() + seconds;
    while (!until(text) && HostClock::now() < giveUp) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

// Starts a program with its standard output on a pipe, which `output` receives, on `display`.
pid_t spawn(std::vector<std::string> args, int& output, const std::string& display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("DISPLAY=", 0) != 0)
            environment.emplace_back(*e);
    }
    environment.push_back("DISPLAY=" + display);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output = fds[0];
    return pid;
}

TEST(ScreenRecorder, ATakeWithThePointerTrackerOutlivesItsXServerAndItsMovieIsFinished)
{
    test::TempDir dir;
    const auto movie = dir / "screen.mov";

    // An X server of the test's own, which it can end without ending the desktop.
    x11::test::PrivateServer server;
    struct Ending {
        x11::test::PrivateServer& server;
        ~Ending() { server.stop(); }
    } ending{server};
    server.start("640x480x24");
    ASSERT_NE(server.display, nullptr);
    const std::string display = ":" + std::to_string(server.number);
    // The test's own connection goes first: no process here survives a lost display unwatched.
    XCloseDisplay(server.display);
    server.display = nullptr;

    int output = -1;
    const std::string program =
        qc::test::builtFile("tests/capture/screen/qc_take_until_display_lost").string();
    const pid_t take = spawn({program, movie.string()}, output, display);
    ASSERT_GT(take, 0);
    // Ready once its first picture is written; the limits only catch a take that hangs.
    const std::string ready =
        readFrom(output, 180, [](const std::string& t) { return t.find("ready\n") != std::string::npos; });
    ASSERT_NE(ready.find("ready"), std::string::npos) << "the take did not start";

    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server.pid = 0;

    const std::string rest =
        readFrom(output, 180, [](const std::string& t) { return t.find('\n', t.find("stopped")) != std::string::npos; });
    close(output);
    int status = 0;
    pid_t ended = 0;
    const double giveUp = HostClock::now() + 60;
    while ((ended = waitpid(take, &status, WNOHANG)) == 0 && HostClock::now() < giveUp)
        std::this_thread::sleep_for(100ms);
    if (ended != take) {
        kill(take, SIGKILL);
        waitpid(take, nullptr, 0);
        FAIL() << "the take's process did not end once its display was gone: " << rest;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the take's process died: " << rest;
    EXPECT_EQ(WEXITSTATUS(status), 0) << rest;
    // The loss is reported once; the tracker kept its samples.
    EXPECT_NE(rest.find("stopped 1 "), std::string::npos) << rest;
    const auto probed = test::probeMovie(movie, false);
    ASSERT_TRUE(probed.opened);
    EXPECT_GE(probed.pictures.size(), 1u);
}

} // namespace
} // namespace qc
