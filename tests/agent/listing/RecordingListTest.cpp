// The recording listing in process, with its own private home: listing again reads no pointer
// record that is unchanged.
#include "agent/recordings/RecordingList.h"
#include "fixtures/FixturePackage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;

// A record garbled behind the listing's back without its size or time changing still lists as
// before (its summary is kept), and once its time changes it is read afresh.
TEST(RecordingListTest, ARepeatedListingReadsOnlyChangedPointerRecords)
{
    test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    unsetenv("XDG_VIDEOS_DIR");
    const fs::path folder = home / "Videos" / "Quellcast";
    fs::create_directories(folder);
    fixtures::FixtureSpec spec;
    spec.name = "Kept";
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    auto kept = fixtures::makeFixturePackage(folder, spec);
    ASSERT_TRUE(kept) << kept.error();
    const fs::path record = kept->folder / "cursor.cast";

    const nlohmann::json first = listRecordings(10);
    ASSERT_EQ(first.size(), 1u) << first.dump();
    const double length = first[0]["length_seconds"].get<double>();
    EXPECT_GT(length, 1.5);

    const auto modified = fs::last_write_time(record);
    const auto size = fs::file_size(record);
    std::ofstream(record, std::ios::trunc) << std::string(size, ' ');
    fs::last_write_time(record, modified);
    EXPECT_EQ(listRecordings(10)[0]["length_seconds"].get<double>(), length);

    fs::last_write_time(record, modified - std::chrono::seconds(5));
    EXPECT_EQ(listRecordings(10)[0]["length_seconds"].get<double>(), 0);
}

// The first listing's length of a fresh process, made in a child so that nothing is kept in this
// one's memory.
double lengthInAFreshProcess()
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::string answer = listRecordings(10)[0]["length_seconds"].dump();
        (void)!write(ends[1], answer.data(), answer.size());
        _exit(0);
    }
    close(ends[1]);
    std::string answer;
    char buffer[64];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer.empty() ? -1 : std::stod(answer);
}

// The summaries outlive the process: a new process lists a record garbled behind its back with
// the same size and time from the kept file, reads it afresh once its time changes, and a
// damaged kept file only means reading again.
TEST(RecordingListTest, ANewProcessListsUnchangedRecordsFromTheKeptSummaries)
{
    test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    unsetenv("XDG_VIDEOS_DIR");
    const fs::path folder = home / "Videos" / "Quellcast";
    fs::create_directories(folder);
    fixtures::FixtureSpec spec;
    spec.name = "Kept";
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    auto kept = fixtures::makeFixturePackage(folder, spec);
    ASSERT_TRUE(kept) << kept.error();
    const fs::path record = kept->folder / "cursor.cast";

    const double length = lengthInAFreshProcess();
    EXPECT_GT(length, 1.5);
    const fs::path keptFile = home / ".cache" / "Quellcast" / "recording-summaries.json";
    ASSERT_TRUE(fs::exists(keptFile));

    const auto modified = fs::last_write_time(record);
    const auto size = fs::file_size(record);
    std::ofstream(record, std::ios::trunc) << std::string(size, ' ');
    fs::last_write_time(record, modified);
    EXPECT_EQ(lengthInAFreshProcess(), length);

    std::ofstream(keptFile, std::ios::trunc) << "{\"version\": 1, \"records\": [";
    EXPECT_EQ(lengthInAFreshProcess(), 0);

    fs::last_write_time(record, modified - std::chrono::seconds(5));
    EXPECT_EQ(lengthInAFreshProcess(), 0);
}

} // namespace
} // namespace qc::agent
