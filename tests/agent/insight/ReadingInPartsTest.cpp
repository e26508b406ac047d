// A screen video read in parts on several decoders at once gives the very grid one decoder
// reading it from its start gives: the same pictures kept at the same times, the same pictures
// between, the same damaged stretches; and while it is read, it shows only what it ends with.
#include "InsightTakes.h"
#include "agent/insight/ScreenThumbnails.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qc::test {
namespace {

using agent::GridProgress;
using agent::KeptPicture;
using agent::PictureReading;
using agent::Seen;
using agent::ThumbnailGrid;

// 6 s of moving test pictures at 30 a second, coded as the screen recorder codes (no
// reordering, pictures in slices) with a key picture every 20 pictures: nine of them.
Result<void, std::string> writeMovingMovie(const std::filesystem::path& file)
{
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=6", "-c:v", "libx264", "-preset",
                      "ultrafast", "-tune", "zerolatency", "-g", "20", "-bf", "0", "-pix_fmt", "yuv420p",
                      QString::fromStdString(file.string())});
}

void expectSameGrid(const ThumbnailGrid& parted, const ThumbnailGrid& whole, const std::string& what)
{
    EXPECT_EQ(parted.decodedPictures, whole.decodedPictures) << what;
    EXPECT_EQ(parted.frameLength, whole.frameLength) << what;
    // (Compared whole: a difference printed would be thousands of pixels.)
    EXPECT_TRUE(parted.pictureTimes == whole.pictureTimes) << what;
    EXPECT_TRUE(parted.thumbnails == whole.thumbnails) << what;
    ASSERT_EQ(parted.corners.size(), whole.corners.size()) << what;
    for (std::size_t i = 0; i < whole.corners.size(); ++i) {
        EXPECT_TRUE(parted.corners[i].pixels == whole.corners[i].pixels) << what << ", entry " << i;
        EXPECT_EQ(parted.corners[i].width, whole.corners[i].width) << what << ", entry " << i;
    }
    EXPECT_TRUE(parted.betweenTimes == whole.betweenTimes) << what;
    EXPECT_TRUE(parted.between == whole.between) << what;
    EXPECT_EQ(parted.damaged, whole.damaged) << what;
}

TEST(ReadingInParts, GivesTheGridOfOneDecoder)
{
    TempDir folder;
    const auto clean = folder.path() / "clean.mov";
    ASSERT_TRUE(writeMovingMovie(clean));
    // Damaged in the middle of a part, and from a key picture on across a part's start.
    const auto damagedInside = folder.path() / "inside.mov";
    const auto damagedAcross = folder.path() / "across.mov";
    for (const auto& copy : {damagedInside, damagedAcross})
        std::filesystem::copy_file(clean, copy);
    ASSERT_TRUE(damagePictures(damagedInside, 2.1, 2.5));
    ASSERT_TRUE(damagePictures(damagedAcross, 3.3, 4.4));

    for (const auto& movie : {clean, damagedInside, damagedAcross}) {
        const auto whole = agent::decodeThumbnailGrid(movie, {}, nullptr, PictureReading{1});
        ASSERT_TRUE(whole) << whole.error();
        EXPECT_EQ(whole->damaged.empty(), movie == clean) << movie;
        // A part per key picture, a few pictures each, on single-threaded decoders and on
        // frame threads (whose pictures and refusals come out late); parts of several key
        // pictures; more decoders than parts.
        for (const PictureReading& how : {PictureReading{3, 1, 0.1}, PictureReading{3, 3, 0.1},
                                          PictureReading{2, 2, 1.5}, PictureReading{8, 1, 2.5}}) {
            const auto parted = agent::decodeThumbnailGrid(movie, {}, nullptr, how);
            ASSERT_TRUE(parted) << parted.error();
            expectSameGrid(*parted, *whole,
                           movie.filename().string() + " on " + std::to_string(how.decoders) + " decoders of "
                               + std::to_string(how.threads) + " threads, parts of " + std::to_string(how.partSeconds)
                               + " s");
        }
    }
}

// Its decoders run ahead of one another while this thread looks pictures up, as a tool call
// does while the server reads the take: every picture shown then is the one the finished grid
// shows at that time. Held from the start, none of them decodes anything.
TEST(ReadingInParts, ShowsOnlyWhatTheFinishedGridShows)
{
    TempDir folder;
    const auto movie = folder.path() / "screen.mov";
    ASSERT_TRUE(writeMovingMovie(movie));
    GridProgress progress;
    progress.hold();
    std::optional<Result<ThumbnailGrid, std::string>> decoded;
    std::atomic<bool> done = false;
    std::thread decoding([&] {
        decoded = agent::decodeThumbnailGrid(movie, {}, &progress, PictureReading{3, 2, 0.1});
        done = true;
    });
    KeptPicture picture;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "a held reading decodes nothing";
    EXPECT_EQ(progress.showing(0.5, 0.1, false, picture), Seen::unknown);
    progress.release();

    struct Looked {
        double time;
        bool corners;
        KeptPicture picture;
    };
    std::vector<Looked> seen;
    bool ended = false;
    while (!ended) {
        ended = done; // one last round after the decode has ended
        for (int i = 0; i < 600; ++i)
            if (progress.showing(i * 0.01, 0.02, i % 2 == 0, picture) == Seen::picture)
                seen.push_back({i * 0.01, i % 2 == 0, picture});
        std::this_thread::yield();
    }
    decoding.join();
    ASSERT_TRUE(decoded && *decoded) << (decoded ? decoded->error() : "");
    ASSERT_FALSE(seen.empty());
    for (const auto& [time, corners, shown] : seen) {
        KeptPicture finished;
        ASSERT_EQ((*decoded)->find(time, 0.02, corners, finished), Seen::picture) << time;
        EXPECT_EQ(shown.thumbnail, finished.thumbnail) << time;
        EXPECT_EQ(shown.corners.pixels, finished.corners.pixels) << time;
    }
}

// A reading stopped while its decoders wait (held) or decode ends at once, and says so.
TEST(ReadingInParts, AStopEndsEveryDecoder)
{
    TempDir folder;
    const auto movie = folder.path() / "screen.mov";
    ASSERT_TRUE(writeMovingMovie(movie));
    for (const bool held : {true, false}) {
        GridProgress progress;
        if (held)
            progress.hold();
        std::stop_source stop;
        std::optional<Result<ThumbnailGrid, std::string>> decoded;
        std::thread decoding([&] { decoded = agent::decodeThumbnailGrid(movie, stop.get_token(), &progress, PictureReading{3, 2, 0.1}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(held ? 200 : 5));
        stop.request_stop();
        decoding.join();
        ASSERT_TRUE(decoded);
        if (held || !*decoded) {
            ASSERT_FALSE(*decoded) << "held, it decoded the movie";
            EXPECT_EQ(decoded->error(), "The request was cancelled.");
        }
    }
}

} // namespace
} // namespace qc::test
