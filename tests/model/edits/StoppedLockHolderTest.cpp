#include "base/log/Log.h"
#include "model/edits/EditStore.h"

#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qc {
namespace {

using namespace std::chrono_literals;

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

ZoomSegment namedZoom(const std::string& name, double start)
{
    ZoomSegment z;
    z.id = Uuid::fromName(name);
    z.start = start;
    z.end = start + 0.5;
    return z;
}

// A process that takes the recording folder's lock and is then stopped, as by a debugger or a
// suspended session, until the test lets it go on; going on, it ends and lets go of the lock.
pid_t stoppedLockHolder(const std::filesystem::path& folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            std::_Exit(2);
        (void)!::write(ready[1], "x", 1);
        ::raise(SIGSTOP);
        std::_Exit(0);
    }
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
    return WIFSTOPPED(status) ? pid : -1;
}

// One writer process: three times, as the agent server does for each call, start afresh, load,
// add a zoom of its own (deleting one of the first document's zooms the first time) and save.
pid_t writer(const RecordingProject& project, int number)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    int code = 0;
    for (int i = 0; i < 3 && code == 0; ++i) {
        EditStore::bases().clear();
        auto loaded = EditStore::load(project);
        if (!loaded || !*loaded) {
            code = 2;
            break;
        }
        EditDocument doc = **loaded;
        if (i == 0)
            std::erase_if(doc.zooms, [&](const ZoomSegment& z) { return z.id == Uuid::fromName("first " + std::to_string(number)); });
        doc.zooms.push_back(namedZoom("writer " + std::to_string(number) + " " + std::to_string(i), 100 * number + i));
        if (!EditStore::save(doc, project, {}, EditSaveWait{100ms, 60s}))
            code = 3;
    }
    Log::flush();
    std::_Exit(code);
}

// Three writers find the lock held by a stopped process. None of them writes blind: they wait,
// say so in the log, and once the holder goes on and lets go, each save merges with the others,
// so all nine zooms are kept and the three deleted ones stay deleted. A writer that will not wait
// that long fails with a sentence and writes nothing.
TEST(StoppedLockHolderTest, WritersWaitForTheLockAndLoseNothing)
{
    test::TempDir dir;
    test::TempDir state;
    test::ScopedEnv logs("XDG_STATE_HOME", state.path().string());
    const auto log = state.path() / "Quellcast" / "Logs" / "Quellcast.log";
    const RecordingProject project{dir.path()};
    const auto file = dir.path() / "edits.cast";

    EditDocument first = *EditDocument::decode("{}");
    for (int w = 0; w < 3; ++w)
        first.zooms.push_back(namedZoom("first " + std::to_string(w), 10 + w));
    ASSERT_TRUE(EditStore::save(first, project));
    const std::string before = test::fileContents(file);

    const pid_t holder = stoppedLockHolder(dir.path());
    ASSERT_GT(holder, 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < 3; ++w)
        writers.push_back(writer(project, w));

    const pid_t impatient = ::fork();
    if (impatient == 0) {
        auto saved = EditStore::save(first, project, {}, EditSaveWait{100ms, 300ms});
        Log::flush();
        std::_Exit(!saved && saved.error().kind == EditStoreError::Kind::busy && !saved.error().message.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(impatient, &status, 0), impatient);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Every writer has said in the log that it waits; none has written.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (count(test::fileContents(log), "waiting for it before saving") < 4 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(count(test::fileContents(log), "waiting for it before saving"), 4u) << test::fileContents(log);
    EXPECT_EQ(test::fileContents(file), before);

    ::kill(holder, SIGCONT);
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (pid_t pid : writers) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    const EditDocument result = *EditDocument::decode(test::fileContents(file));
    std::set<Uuid> ids;
    for (const auto& z : result.zooms)
        ids.insert(z.id);
    std::set<Uuid> expected;
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 3; ++i)
            expected.insert(Uuid::fromName("writer " + std::to_string(w) + " " + std::to_string(i)));
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(result.zooms.size(), 9u);
    EXPECT_GE(count(test::fileContents(log), "after waiting"), 3u) << test::fileContents(log);
}

} // namespace
} // namespace qc
