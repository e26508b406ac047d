// The recording listing in process, with its own private home: listing again reads no pointer
// record that is unchanged.
#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/RecordingDetails.h"
#include "agent/recordings/RecordingList.h"
#include "agent/recordings/Rounding.h"
#include "fixtures/FixturePackage.h"
#include "model/pointer/CursorTrack.h"
#include "model/pointer/PointerJournal.h"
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
// before (its summary is kept), and once its time changes it is read afresh; the length is the
// movie's throughout.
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
    EXPECT_EQ(first[0]["length_seconds"], 2.0);
    EXPECT_EQ(first[0]["audio"], nlohmann::json::array({"system"}));

    const auto modified = fs::last_write_time(record);
    const auto size = fs::file_size(record);
    std::ofstream(record, std::ios::trunc) << std::string(size, ' ');
    fs::last_write_time(record, modified);
    EXPECT_EQ(listRecordings(10)[0]["audio"], nlohmann::json::array({"system"}));

    fs::last_write_time(record, modified - std::chrono::seconds(5));
    const nlohmann::json afresh = listRecordings(10);
    EXPECT_EQ(afresh[0]["audio"], nlohmann::json::array());
    EXPECT_EQ(afresh[0]["length_seconds"], 0) << "no tool can work on a take whose record is unreadable";
}

// Takes whose pointer record ends well before their movie, finished or killed: the listing, the
// recording's details and the movie itself give one length, and a killed take's pauses are the
// ones with a length on its movie.
TEST(RecordingListTest, EveryTakeIsListedWithItsMoviesLength)
{
    test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    unsetenv("XDG_VIDEOS_DIR");
    const fs::path folder = home / "Videos" / "Quellcast";
    fs::create_directories(folder);
    using Pauses = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        bool killed;      // the record is left as the journal a killed take writes
        double pointerEnd; // the last pointer sample, seconds of the take
        Pauses pauses;     // as the take wrote them
        Pauses kept;       // as every reader is given them
    };
    const Case cases[] = {
        {"StillPointer", false, 1.2, {}, {}},
        {"KilledAtOnce", true, -0.04, {}, {}},
        {"KilledStill", true, 2.0, {{1.0, 0.5}, {2.2, 2.2}, {0.5, 1.0}}, {{0.5, 1.0}}},
    };
    for (const Case& c : cases) {
        fixtures::FixtureSpec spec;
        spec.name = c.name;
        spec.duration = 3;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 25;
        auto made = fixtures::makeFixturePackage(folder, spec);
        ASSERT_TRUE(made) << made.error();
        const fs::path record = made->folder / "cursor.cast";
        auto track = CursorTrack::read(record);
        ASSERT_TRUE(track) << track.error().message;
        std::erase_if(track->samples, [&](const CursorSample& sample) { return sample.t > c.pointerEnd; });
        if (c.pointerEnd < 0)
            track->samples = {{c.pointerEnd, 0.5, 0.5, 0}};
        if (!c.killed) {
            ASSERT_TRUE(track->write(record));
            continue;
        }
        fs::remove(record);
        constexpr double t0 = 500;
        auto journal = PointerJournal::create(made->folder / PointerJournal::fileName);
        ASSERT_TRUE(journal) << journal.error();
        (*journal)->take(track->screenWidth, track->screenHeight, "area");
        (*journal)->audioTracks({"system"});
        // As the tracker and the screen write it: the pointer before the first picture, then after.
        for (const bool before : {true, false}) {
            if (!before)
                (*journal)->firstScreenFrame(t0);
            for (const CursorSample& sample : track->samples)
                if ((sample.t < 0) == before)
                    (*journal)->sample({sample.t + t0, sample.x, sample.y, sample.cursor});
        }
        for (const auto& [start, end] : c.pauses) {
            (*journal)->pauseBegan(start + t0);
            (*journal)->pause(start + t0, end + t0);
        }
        (*journal)->flush();
    }

    const nlohmann::json rows = listRecordings(10);
    ASSERT_EQ(rows.size(), std::size(cases)) << rows.dump();
    for (const Case& c : cases) {
        const RecordingProject project{folder / (std::string(c.name) + ".quellcast")};
        const auto movie = probeMovie(project.screenURL());
        ASSERT_TRUE(movie) << movie.error();
        EXPECT_GT(movie->duration, 2.9) << c.name;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const nlohmann::json& r) { return r["id"] == c.name; });
        ASSERT_NE(row, rows.end()) << c.name;
        EXPECT_EQ((*row)["length_seconds"].get<double>(), rounded(movie->duration, 2)) << c.name;
        const auto details = recordingDetails(project);
        ASSERT_TRUE(details) << c.name << ": " << details.error().message;
        EXPECT_EQ((*details)["length_seconds"], (*row)["length_seconds"]) << c.name;
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& [start, end] : c.kept)
            kept.push_back({start, end});
        EXPECT_EQ((*details)["pauses"], kept) << c.name;
        EXPECT_FALSE(fs::exists(project.folder / PointerJournal::fileName)) << c.name << ": folded by the listing";
    }
}

// The sound tracks the first listing of a fresh process gives (read from the pointer record),
// made in a child so that nothing is kept in this one's memory; -1 when it gave none.
int soundTracksInAFreshProcess()
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::string answer = std::to_string(listRecordings(10)[0]["audio"].size());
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
    return answer.empty() ? -1 : std::stoi(answer);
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

    EXPECT_EQ(soundTracksInAFreshProcess(), 1);
    const fs::path keptFile = home / ".cache" / "Quellcast" / "recording-summaries.json";
    ASSERT_TRUE(fs::exists(keptFile));

    const auto modified = fs::last_write_time(record);
    const auto size = fs::file_size(record);
    std::ofstream(record, std::ios::trunc) << std::string(size, ' ');
    fs::last_write_time(record, modified);
    EXPECT_EQ(soundTracksInAFreshProcess(), 1);

    std::ofstream(keptFile, std::ios::trunc) << "{\"version\": 2, \"records\": [";
    EXPECT_EQ(soundTracksInAFreshProcess(), 0);

    fs::last_write_time(record, modified - std::chrono::seconds(5));
    EXPECT_EQ(soundTracksInAFreshProcess(), 0);
}

} // namespace
} // namespace qc::agent
