#include <gtest/gtest.h>

#include "capture/room/RoomWatch.h"
#include "capture/room/TakeRoom.h"
#include "platform/files/FreeSpace.h"
#include "support/TempDir.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qc {
namespace {

constexpr double MB = 1e6;

// A take read ten times a second: its movie grows at `moviePace` bytes a second, its journal at
// `journalPace`, and the disk (starting with `free` bytes) loses both, plus `otherPace` that
// another program writes, until the room says stop.
struct TakeCase {
    const char* name;
    double free;
    double moviePace;
    double journalPace = 2000;
    double otherPace = 0;
    std::optional<double> limit;
    // Expected: the kind of stop, or none within `seconds`.
    std::optional<RoomShortage::Kind> stops;
    bool atOnce = false; // at the first reading
    double seconds = 120;
};

struct Played {
    std::optional<RoomShortage> shortage;
    double at = 0;
    double freeLeft = 0;
    double movieRoomLeft = 0; // below the limit
};

Played play(const TakeCase& c)
{
    TakeRoom room;
    Played played;
    for (int step = 0; step * 0.1 <= c.seconds; ++step) {
        const double t = step * 0.1;
        RoomReading r;
        r.time = 1000 + t;
        const double movie = c.moviePace * t;
        const double journal = c.journalPace * t;
        const double free = c.free - movie - journal - c.otherPace * t;
        r.freeBytes = static_cast<std::uint64_t>(std::max(0.0, free));
        r.fileSizeLimit = c.limit ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*c.limit)) : std::nullopt;
        r.largestFile = static_cast<std::uint64_t>(movie);
        r.recordBytes = static_cast<std::uint64_t>(journal);
        if (auto shortage = room.add(r)) {
            played.shortage = shortage;
            played.at = t;
            played.freeLeft = free;
            played.movieRoomLeft = c.limit ? *c.limit - movie : 0;
            return played;
        }
    }
    return played;
}

TEST(TakeRoom, StopsATakeWhileWhatFinishingItNeedsStillFits)
{
    using Kind = RoomShortage::Kind;
    const std::vector<TakeCase> cases{
        {"plenty of room", 10000 * MB, 1 * MB},
        {"a disk that fills at a megabyte a second", 20 * MB, 1 * MB, 2000, 0, std::nullopt, Kind::disk},
        {"another program filling the disk too", 20 * MB, 0.5 * MB, 2000, 0.5 * MB, std::nullopt, Kind::disk},
        {"a slow take on a small disk", 3 * MB, 50000, 2000, 0, std::nullopt, Kind::disk},
        {"a disk already full at the start", 1 * MB, 1 * MB, 2000, 0, std::nullopt, Kind::disk, true},
        // A long take's pointer record is itself megabytes: its room is kept as it grows.
        {"a big pointer record", 30 * MB, 0, 400000, 0, std::nullopt, Kind::disk},
        {"a file-size limit on a roomy disk", 10000 * MB, 1 * MB, 2000, 0, 20 * MB, Kind::fileSize},
        {"a limit far above the take", 10000 * MB, 0.1 * MB, 2000, 0, 1000 * MB, std::nullopt, false, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = play(c);
        if (!c.stops) {
            EXPECT_FALSE(played.shortage) << "stopped at " << played.at << " s";
            continue;
        }
        ASSERT_TRUE(played.shortage) << "never stopped";
        EXPECT_EQ(played.shortage->kind, *c.stops);
        if (c.atOnce)
            EXPECT_EQ(played.at, 0);
        const double pace = c.moviePace + c.journalPace + c.otherPace;
        const double record = 1.5 * c.journalPace * played.at;
        if (played.shortage->kind == Kind::disk) {
            // What is left holds the pointer record, the edits and what the seconds of stopping
            // write; and the take used the disk up to about that, not stopping long before.
            if (!c.atOnce) {
                EXPECT_GT(played.freeLeft, record + TakeRoom::kEdits + pace * 1.8);
                EXPECT_LT(played.freeLeft, record + 1.5 * MB + pace * 2.5) << "stopped at " << played.at << " s";
            }
            EXPECT_LE(played.shortage->left, played.shortage->needed);
        } else {
            EXPECT_GT(played.movieRoomLeft, c.moviePace * 1.8);
            EXPECT_LT(played.movieRoomLeft, 0.5 * MB + c.moviePace * 2.5) << "stopped at " << played.at << " s";
            EXPECT_EQ(played.shortage->limit, static_cast<std::uint64_t>(*c.limit));
        }
    }
}

TEST(TakeRoom, KeepsTheFastestPaceOfTheLastSeconds)
{
    // A burst of motion on the screen (or the encoder's first pictures) writes fast for a few
    // seconds: the reserve stays made for it while it may come back, not for the rest of the take.
    TakeRoom room;
    double free = 1000 * MB;
    for (int step = 0; step <= 300; ++step) {
        const double t = step * 0.1;
        free -= (t < 3 ? 2 * MB : 0.1 * MB) * 0.1;
        RoomReading r;
        r.time = t;
        r.freeBytes = static_cast<std::uint64_t>(free);
        EXPECT_FALSE(room.add(r));
        if (step == 70) {
            EXPECT_NEAR(room.diskPace(), 2 * MB, 0.1 * MB) << "four seconds after the burst";
            EXPECT_GE(room.diskNeeded(), static_cast<std::uint64_t>(4 * MB));
        }
    }
    EXPECT_NEAR(room.diskPace(), 0.1 * MB, 0.01 * MB) << "long after the burst";
    EXPECT_LT(room.diskNeeded(), static_cast<std::uint64_t>(2 * MB));
}

TEST(TakeRoom, WithoutAnyReadingOfTheDiskNothingStops)
{
    TakeRoom room;
    for (int step = 0; step < 100; ++step) {
        RoomReading r;
        r.time = step * 0.1;
        r.largestFile = static_cast<std::uint64_t>(step * MB);
        EXPECT_FALSE(room.add(r));
    }
}

TEST(RoomWatch, ReadsTheFilesAndTheFreeSpaceOfTheTakesFolder)
{
    test::TempDir dir;
    std::ofstream(dir / "screen.mov") << std::string(5000, 'm');
    std::ofstream(dir / "cursor.journal") << std::string(300, 'j');
    TakeFiles files{dir.path(), {dir / "screen.mov", dir / "camera.mov"}, dir / "cursor.journal"};
    const RoomReading reading = readRoom(files);
    EXPECT_EQ(reading.largestFile, 5000u) << "a movie not made yet counts as empty";
    EXPECT_EQ(reading.recordBytes, 300u);
    ASSERT_TRUE(reading.freeBytes);
    const auto free = files::freeBytes(dir.path());
    ASSERT_TRUE(free);
    EXPECT_NEAR(static_cast<double>(*reading.freeBytes), static_cast<double>(*free), 64 * MB);
    EXPECT_FALSE(files::freeBytes(dir / "gone" / "deeper"));
}

} // namespace
} // namespace qc
