// The small pictures kept of a screen video: each picture's corners at full size beside its
// thumbnail, and a grid still being decoded that shows only what the finished one shows.
#include "InsightTakes.h"
#include "agent/insight/ScreenThumbnails.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qc::test {
namespace {

using agent::GridProgress;
using agent::KeptPicture;
using agent::PictureCorners;
using agent::Seen;
using agent::ThumbnailGrid;

class KeptPictures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(writeWindowMovie(movie)) << "ffmpeg could not make the movie"; }

    TempDir folder;
    std::filesystem::path movie = folder.path() / "screen.mov";
};

TEST_F(KeptPictures, EachPicturesCornersAreKeptAtFullSize)
{
    const auto grid = agent::decodeThumbnailGrid(movie, {});
    ASSERT_TRUE(grid) << grid.error();
    ASSERT_EQ(grid->corners.size(), grid->thumbnails.size());
    // (time, whether the window shows)
    for (const auto& [time, window] : std::vector<std::pair<double, bool>>{{1.0, false}, {2.0, true}, {4.0, true},
                                                                           {5.5, false}, {7.9, true}}) {
        KeptPicture picture;
        ASSERT_EQ(grid->find(time, 0, true, picture), Seen::picture) << time;
        const PictureCorners& corners = picture.corners;
        EXPECT_EQ(corners.width, 320);
        EXPECT_EQ(corners.height, 180);
        ASSERT_EQ(corners.depth, PictureCorners::keptDepth);
        // Along each diagonal the black outline, then the window's white (or black on).
        const int outline[4] = {4, 6, 7, 7};
        for (int corner = 0; corner < 4; ++corner)
            for (int p = 0; p < corners.depth; ++p)
                ASSERT_EQ(corners.at(corner, p), window && p >= outline[corner] ? 255 : 0)
                    << time << " s, corner " << corner << " at " << p;
    }
}

// At 30 pictures a second the grid's entries (one every 0.1 s) leave moments more than 0.02 s
// from any of their pictures: one picture between each two of them closes that, and no more
// are kept.
TEST(KeptPicturesBetween, EveryMomentLiesNearAKeptPicture)
{
    TempDir folder;
    const auto movie = folder.path() / "screen.mov";
    ASSERT_TRUE(writeWindowMovie(movie, 30));
    const auto grid = agent::decodeThumbnailGrid(movie, {});
    ASSERT_TRUE(grid) << grid.error();
    EXPECT_LE(grid->between.size(), grid->thumbnails.size());
    EXPECT_GE(grid->between.size(), grid->thumbnails.size() / 2) << "the grid alone leaves gaps at 30 a second";
    int withoutBetween = 0;
    for (int i = 0; i < 7990; ++i) {
        const double time = i * 0.001;
        KeptPicture picture;
        ASSERT_EQ(grid->find(time, ThumbnailGrid::betweenTolerance, false, picture), Seen::picture) << time;
        if (grid->find(time, ThumbnailGrid::betweenTolerance, true, picture) != Seen::picture)
            ++withoutBetween;
        else
            EXPECT_FALSE(picture.corners.empty()) << time;
    }
    EXPECT_GT(withoutBetween, 0) << "the corners are looked up among the grid's entries alone";
}

// The decode runs on a thread of its own while this one looks pictures up in it, as a tool
// call does while the server reads the take in the background: every picture it is shown
// then is the one the finished grid shows at that time.
TEST_F(KeptPictures, AGridBeingDecodedShowsOnlyWhatTheFinishedGridShows)
{
    GridProgress progress;
    progress.hold();
    std::optional<Result<ThumbnailGrid, std::string>> decoded;
    std::atomic<bool> done = false;
    std::thread decoding([&] {
        decoded = agent::decodeThumbnailGrid(movie, {}, &progress);
        done = true;
    });

    KeptPicture picture;
    // Held before its first picture, it decodes nothing (the whole movie takes a few
    // milliseconds when it runs): nothing is known yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    EXPECT_EQ(progress.showing(0.5, 0.1, false, picture), Seen::unknown);
    progress.release();

    std::vector<std::pair<double, KeptPicture>> seen;
    bool ended = false;
    while (!ended) {
        ended = done; // one last round after the decode has ended
        for (int i = 0; i < 80; ++i)
            if (progress.showing(i * 0.1, 0.02, false, picture) == Seen::picture)
                seen.emplace_back(i * 0.1, picture);
        std::this_thread::yield();
    }
    decoding.join();
    ASSERT_TRUE(decoded && *decoded) << (decoded ? decoded->error() : "");
    EXPECT_EQ(progress.showing(3.0, 0.02, false, picture), Seen::unknown) << "an ended decode hands its grid on whole";
    // Handed back, the finished grid answers those who looked at the decode while it ran.
    progress.keep(std::make_shared<const ThumbnailGrid>(**decoded));
    KeptPicture finished;
    ASSERT_EQ(progress.showing(3.0, 0.02, false, picture), Seen::picture);
    ASSERT_EQ((*decoded)->find(3.0, 0.02, false, finished), Seen::picture);
    EXPECT_EQ(picture.thumbnail, finished.thumbnail);
    for (const auto& [time, shown] : seen) {
        KeptPicture finished;
        ASSERT_EQ((*decoded)->find(time, 0.02, false, finished), Seen::picture) << time;
        EXPECT_EQ(shown.thumbnail, finished.thumbnail) << time;
        EXPECT_EQ(shown.corners.pixels, finished.corners.pixels) << time;
    }
}

} // namespace
} // namespace qc::test
