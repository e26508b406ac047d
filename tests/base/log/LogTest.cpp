#include "base/log/Log.h"
#include "base/log/LogLine.h"
#include "base/log/LogWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The message of a line "2025-03-04T10:15:30Z message", or a marker when the line has no stamp.
std::string messageOf(const std::string& line)
{
    const std::string shape = "dddd-dd-ddTdd:dd:ddZ ";
    bool fits = line.size() >= shape.size();
    for (std::size_t i = 0; fits && i < shape.size(); ++i)
        fits = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
    return fits ? line.substr(shape.size()) : "<unstamped: " + line + ">";
}

} // namespace

// Under ctest each test suite runs in a process of its own, and the first line logged fixes the
// log's file from the environment set in that test.
TEST(Log, CreatesTheMissingLogsFolderAndWritesStampedLinesInOrder)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", (state / "state").string());

    qc::Log::write("recording: started");
    qc::Log::write("");
    qc::Log::write("export: 50%d %s %n");
    qc::Log::write("rename: a\nb");
    for (int i = 0; i < 500; ++i)
        qc::Log::write("burst " + std::to_string(i));
    qc::Log::flush();

    const fs::path file = state / "state/Quellcast/Logs/Quellcast.log";
    auto written = lines(file);
    ASSERT_EQ(written.size(), 504u);
    EXPECT_EQ(messageOf(written[0]), "recording: started");
    EXPECT_EQ(written[1].back(), ' ');
    EXPECT_EQ(messageOf(written[1]), "");
    EXPECT_EQ(messageOf(written[2]), "export: 50%d %s %n");
    EXPECT_EQ(messageOf(written[3]), "rename: a\\nb");
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(messageOf(written[4 + i]), "burst " + std::to_string(i));

    struct stat info {};
    ASSERT_EQ(stat((state / "state/Quellcast/Logs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Log, AnUnusableLogsFolderLosesOnlyTheFileLines)
{
    TempDir state;
    std::ofstream(state / "not-a-folder") << "x";
    ScopedEnv env("XDG_STATE_HOME", (state / "not-a-folder").string());
    qc::Log::write("recording: started");
    qc::Log::flush();
    EXPECT_EQ(lines(state / "not-a-folder").size(), 1u);
}

TEST(LogWriter, AppendsToWhatIsThereAndFlushesOnDestruction)
{
    TempDir dir;
    std::ofstream(dir / "Quellcast.log") << "earlier line\n";
    {
        qc::LogWriter writer(dir / "Quellcast.log");
        for (int i = 0; i < 100; ++i)
            writer.append("line " + std::to_string(i) + "\n");
    }
    auto written = lines(dir / "Quellcast.log");
    ASSERT_EQ(written.size(), 101u);
    EXPECT_EQ(written[0], "earlier line");
    EXPECT_EQ(written[100], "line 99");
}

// The application and the agent server log into the same file at the same time.
TEST(LogWriter, TwoProcessesNeverOverwriteOrSplitEachOthersLines)
{
    TempDir dir;
    const fs::path file = dir / "Logs/Quellcast.log";
    const int perProcess = 3000;
    const std::string padding(300, 'x');

    std::vector<pid_t> children;
    for (char who : {'A', 'B'}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            {
                qc::LogWriter writer(file);
                for (int i = 0; i < perProcess; ++i)
                    writer.append(qc::logLine(std::chrono::system_clock::now(),
                                              std::string(1, who) + " " + std::to_string(i) + " " + padding));
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    auto written = lines(file);
    ASSERT_EQ(written.size(), 2u * perProcess);
    int next[2] = {0, 0};
    for (const auto& line : written) {
        std::string message = messageOf(line);
        ASSERT_TRUE(message.size() > padding.size() && (message[0] == 'A' || message[0] == 'B')) << line;
        int& expected = next[message[0] == 'A' ? 0 : 1];
        ASSERT_EQ(message, std::string(1, message[0]) + " " + std::to_string(expected) + " " + padding);
        ++expected;
    }
}

// Exports and helpers are checked in forked children while the parent keeps logging: a child
// made while the writing thread held the queue's lock used to wait for it for ever.
TEST(LogAcrossForks, ChildrenLogAndExitWhileTheParentKeepsLogging)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", (state / "state").string());
    qc::Log::write("parent: first");
    qc::Log::flush();

    std::atomic<bool> stop{false};
    std::thread chatter([&] {
        for (int i = 0; !stop; ++i)
            qc::Log::write("parent: " + std::to_string(i));
    });
    const int forks = 200;
    std::vector<pid_t> children;
    for (int k = 0; k < forks; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            qc::Log::write("child: " + std::to_string(k));
            qc::Log::flush();
            // Not exit(): the leak checker of a sanitizer build would look for the parent's
            // threads in the child. The exit handler's flush is the same call as above.
            _exit(0);
        }
        children.push_back(child);
    }
    stop = true;
    chatter.join();

    // A hung child is killed and counted rather than left to stop the suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int hung = 0;
    for (pid_t child : children) {
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ++hung;
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(hung, 0);
    qc::Log::flush();

    std::set<std::string> fromChildren;
    for (const auto& line : lines(state / "state/Quellcast/Logs/Quellcast.log")) {
        if (messageOf(line).rfind("child: ", 0) == 0) {
            EXPECT_TRUE(fromChildren.insert(messageOf(line)).second) << "written twice: " << line;
        }
    }
    EXPECT_EQ(fromChildren.size(), static_cast<std::size_t>(forks));
}
