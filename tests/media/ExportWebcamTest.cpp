#include "media/support/ExportedMovie.h"
#include "media/support/RecordingFixture.h"
#include "fixtures/SlideCut.h"

#include <gtest/gtest.h>

namespace qc::media {
namespace {

// The demo take with a 96 × 54 webcam recording of the same pictures.
class ExportWebcamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        auto made = fixtures::makeFixturePackage(folder_->path(), test::webcamDemoSpec());
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    static inline test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
};

int secondAt(const test::ProbedMovie& movie, std::size_t picture, int x, int y)
{
    const auto p = movie.pixel(picture, x, y);
    return fixtures::nearestSecondColour(p[0], p[1], p[2]);
}

// The webcam started a second after the screen: its pictures show the second before the
// screen's. The exported bubble sits where the renderer places it and shows the webcam's
// second; before the webcam started the corner shows the screen.
TEST_F(ExportWebcamTest, AnH264ExportShowsTheBubbleWhereTheRendererPutsIt)
{
    EditDocument edits;
    edits.canvas.frameRate = 30;
    edits.camera.shadow = false;
    CameraSection picture;
    picture.mode = CameraSection::Mode::picture;
    edits.cameraSections = {picture};
    EditSnapshot snapshot{project_, edits, {}, std::nullopt, 0};
    auto track = CursorTrack::read(project_.url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(track);
    track->cameraOffset = 1.0;
    snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
    const PlaybackBuilder builder(snapshot);

    auto playback = builder.makePlayback();
    ASSERT_TRUE(playback);
    ASSERT_TRUE(playback->composition.camera);
    auto renderer = builder.makeRenderer(*playback, false);
    ASSERT_TRUE(renderer);
    const render::CameraLayout layout =
        (*renderer)->cameraLayout(2.0, builder.playedCamera(), {96, 54},
                                  {0, 0, 160, 96});
    const int cx = int(layout.rect.x + layout.rect.width / 2), cy = int(layout.rect.y + layout.rect.height * 0.7);

    test::TempDir out;
    const test::ProbedMovie movie = test::exportedMovie(builder, out / "Webcam.mp4");
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.pictures.size(), 90u);

    // 2.2 s: the screen shows second 2, the bubble the webcam's second 1.
    EXPECT_EQ(secondAt(movie, 66, cx, cy), 1);
    EXPECT_EQ(secondAt(movie, 66, 60, 70), 2);
    // Just outside the bubble's circle, near its corner, the screen shows.
    EXPECT_EQ(secondAt(movie, 66, int(layout.rect.x) + 1, int(layout.rect.y) + 1), 2);
    // 0.5 s: the webcam has not started; no bubble.
    EXPECT_EQ(secondAt(movie, 15, cx, cy), 0);
}

// A slide at a cut from 1.2 s to 2.2 s of the take: half-way through its window both sides of
// the cut are in the exported picture, read from the second-shot track; the plain frames
// around it show one side only.
TEST_F(ExportWebcamTest, AnExportedSlideShowsBothSidesOfTheCut)
{
    EditDocument edits;
    edits.canvas.frameRate = 30;
    edits.cuts = {fixtures::slideAtCut()};
    EditSnapshot snapshot{project_, edits, {}, std::nullopt, 0};
    const PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback();
    ASSERT_TRUE(playback);
    ASSERT_TRUE(playback->composition.secondShot);
    EXPECT_EQ(playback->composition.secondShot->segments.size(), 2u);

    test::TempDir out;
    const test::ProbedMovie movie = test::exportedMovie(builder, out / "Slide.mp4");
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.pictures.size(), 60u);

    const int left = secondAt(movie, 36, 10, 80), right = secondAt(movie, 36, 150, 80);
    EXPECT_NE(left, right);
    EXPECT_TRUE((left == 1 && right == 2) || (left == 2 && right == 1)) << left << " " << right;
    EXPECT_EQ(secondAt(movie, 24, 10, 80), 0) << "before the window";
    EXPECT_EQ(secondAt(movie, 24, 150, 80), 0) << "before the window";
}

} // namespace
} // namespace qc::media
