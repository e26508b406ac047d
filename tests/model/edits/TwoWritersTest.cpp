#include "model/edits/EditStore.h"

#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace qc {
namespace {

constexpr int savesPerWriter = 40;

// One writer process: load, add a zoom and a split of its own, save, over and over. The agent
// server empties its bases before every call; the editor keeps the text it last wrote.
[[noreturn]] void runWriter(const RecordingProject& project, int writer, bool emptiesBases)
{
    for (int i = 0; i < savesPerWriter; ++i) {
        if (emptiesBases)
            EditStore::bases().clear();
        auto loaded = EditStore::load(project);
        if (!loaded)
            _exit(2);
        EditDocument doc = loaded->value_or(*EditDocument::decode("{}"));
        ZoomSegment z;
        z.id = Uuid::fromName("writer " + std::to_string(writer) + " zoom " + std::to_string(i));
        z.start = writer * 1000 + i;
        z.end = z.start + 0.5;
        doc.zooms.push_back(z);
        doc.splits.push_back(writer * 1000 + i);
        if (!EditStore::save(doc, project))
            _exit(3);
    }
    _exit(0);
}

TEST(TwoWritersTest, ConcurrentSavesFromTwoProcessesLoseNothing)
{
    test::TempDir dir;
    const RecordingProject project{dir.path()};
    const auto file = dir.path() / "edits.cast";

    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0)
            runWriter(project, w, w == 0);
    }

    // Meanwhile every text a reader finds is a whole document, never a part of one.
    int reads = 0, broken = 0, running = 2;
    while (running > 0) {
        for (auto& pid : writers) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
                pid = 0;
                --running;
            }
        }
        usleep(2000);
        const std::string text = test::fileContents(file);
        if (!text.empty()) {
            ++reads;
            if (!EditDocument::decode(text))
                ++broken;
        }
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";

    const EditDocument result = *EditDocument::decode(test::fileContents(file));
    std::set<Uuid> zoomIds;
    for (const auto& z : result.zooms)
        zoomIds.insert(z.id);
    EXPECT_EQ(result.zooms.size(), 2u * savesPerWriter);
    EXPECT_EQ(zoomIds.size(), 2u * savesPerWriter);
    EXPECT_EQ(std::set<double>(result.splits.begin(), result.splits.end()).size(), 2u * savesPerWriter);
    EXPECT_EQ(result.splits.size(), 2u * savesPerWriter);
}

} // namespace
} // namespace qc
