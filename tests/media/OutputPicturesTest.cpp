#include "media/frames/FrameDrawing.h"
#include "media/frames/OutputPictures.h"
#include "media/support/ExportedMovie.h"
#include "media/support/RecordingFixture.h"
#include "fixtures/SlideCut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace qc::media {
namespace {

// The demo take with a 96 × 54 webcam that started a second after the screen, shown as a
// bubble, and a slide at a cut from 1.2 s to 2.2 s: around output second 1.2 a frame needs
// the screen's picture, the webcam's and the other side of the cut.
class OutputPicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        auto made = fixtures::makeFixturePackage(folder_->path(), test::webcamDemoSpec());
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    static Composition composition(const RecordingProject& project = project_)
    {
        auto playback = PlaybackBuilder(snapshot(project)).makePlayback();
        EXPECT_TRUE(playback);
        return playback->composition;
    }

    static EditSnapshot snapshot(const RecordingProject& project = project_)
    {
        EditDocument edits;
        edits.canvas.frameRate = 30;
        CameraSection bubble;
        bubble.mode = CameraSection::Mode::picture;
        edits.cameraSections = {bubble};
        edits.cuts = {fixtures::slideAtCut()};
        EditSnapshot snapshot;
        snapshot.project = project;
        snapshot.edits = edits;
        auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
        EXPECT_TRUE(track);
        track->cameraOffset = 1.0;
        snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
        return snapshot;
    }

    // A copy of the take in `dir`, for a test that spoils its files.
    static RecordingProject copiedInto(const test::TempDir& dir)
    {
        const RecordingProject copy{dir / "Webcam.quellcast"};
        std::filesystem::copy(project_.folder, copy.folder, std::filesystem::copy_options::recursive);
        return copy;
    }

    static inline test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
};

// The time of the picture a reader of its own gives for a track at composition time `t`;
// none where the track shows nothing.
std::optional<double> expectedTime(const VideoTrack* track, double t, double end)
{
    if (!track)
        return std::nullopt;
    const auto source = Composition::sourceTime(track->segments, std::min(t, end - 1e-6));
    if (!source)
        return std::nullopt;
    auto reader = movie::MovieReader::open(track->file);
    EXPECT_TRUE(reader);
    auto picture = (*reader)->pictureAt(*source);
    EXPECT_TRUE(picture);
    return picture->time;
}

std::optional<double> timeOf(const std::optional<movie::Picture>& picture)
{
    return picture ? std::optional(picture->time) : std::nullopt;
}

void expectPicturesOfTheirTime(const Composition& c, const FramePictures& got, double t, const std::string& where)
{
    const auto& last = c.screen.segments.back();
    const double end = last.out + last.dur;
    EXPECT_EQ(got.screen.time, expectedTime(&c.screen, t, end).value_or(-1)) << where;
    EXPECT_EQ(timeOf(got.camera), expectedTime(c.drawnCamera(), t, end)) << where;
    EXPECT_EQ(timeOf(got.otherShot), expectedTime(c.drawnSecondShot(), t, end)) << where;
}

// Forwards frame by frame, then jumping back and ahead: each frame holds the pictures of its
// own time from all three tracks, the webcam's and the second shot's read alongside the
// screen's, never a picture left over from the frame before.
TEST_F(OutputPicturesTest, EachFrameHoldsThePicturesOfItsOwnTime)
{
    const Composition c = composition();
    ASSERT_TRUE(c.drawnCamera());
    ASSERT_TRUE(c.drawnSecondShot());
    auto pictures = OutputPictures::open(c, "test");
    ASSERT_TRUE(pictures) << pictures.error();
    int withCamera = 0, withOtherShot = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const double t = frame / 30.0;
        auto got = pictures->at(t);
        ASSERT_TRUE(got) << got.error();
        expectPicturesOfTheirTime(c, *got, t, "frame " + std::to_string(frame));
        withCamera += got->camera.has_value();
        withOtherShot += got->otherShot.has_value();
    }
    EXPECT_GT(withCamera, 20);
    EXPECT_GT(withOtherShot, 5);
    for (const double t : {1.25, 0.1, 1.0, 1.45, 0.95, 5.0, 1.3}) {
        auto got = pictures->at(t);
        ASSERT_TRUE(got) << got.error();
        expectPicturesOfTheirTime(c, *got, t, "after a jump to " + std::to_string(t));
    }
}

// Played on frame by frame over two cuts, with the second reader going ahead to the far side
// of each (as the preview plays), then again after a jump back and after the cuts change: each
// frame shows the screen picture of its own time.
TEST_F(OutputPicturesTest, PlayingOnOverCutsShowsThePicturesOfTheirTime)
{
    const auto cutAt = [](double start, double end) {
        CutEdit cut;
        cut.id = Uuid::make();
        cut.start = start;
        cut.end = end;
        cut.transition = CutEdit::Transition::hard;
        return cut;
    };
    const auto withCuts = [&](std::vector<CutEdit> cuts) {
        EditSnapshot snapshot;
        snapshot.project = project_;
        snapshot.edits.canvas.frameRate = 30;
        snapshot.edits.cuts = std::move(cuts);
        auto track = CursorTrack::read(project_.url(RecordingProject::DataFile::cursor));
        EXPECT_TRUE(track);
        snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
        auto playback = PlaybackBuilder(snapshot).makePlayback();
        EXPECT_TRUE(playback);
        return playback->composition;
    };
    const Composition first = withCuts({cutAt(0.5, 1.0), cutAt(1.5, 2.2)});
    ASSERT_GE(first.screen.segments.size(), 3u);
    auto pictures = OutputPictures::open(first, "test");
    ASSERT_TRUE(pictures) << pictures.error();
    pictures->keepRecent(std::size_t{1} << 20);
    pictures->readCutsAhead();
    const auto play = [&](const Composition& c, double from, double to, const std::string& what) {
        const auto& last = c.screen.segments.back();
        for (double t = from; t < to; t += 1 / 30.0) {
            auto got = pictures->at(t);
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(got->screen.time, expectedTime(&c.screen, t, last.out + last.dur).value_or(-1)) << what << " at " << t;
        }
    };
    play(first, 0, 1.9, "playing");
    play(first, 0.2, 1.0, "after a jump back");
    const Composition second = withCuts({cutAt(0.3, 0.6), cutAt(1.2, 1.4), cutAt(2.0, 2.5)});
    pictures->follow(second);
    play(second, 0, 2.2, "with other cuts");
}

// The mean difference of a drawn frame and an exported picture of the same size, in levels.
double meanDifference(const render::Image& drawn, const test::ProbedMovie& movie, std::size_t picture)
{
    const auto& rgb = movie.pictures.at(picture).rgb;
    double sum = 0;
    for (int y = 0; y < movie.height; ++y)
        for (int x = 0; x < movie.width; ++x) {
            const std::uint8_t* bgra = drawn.pixel(x, y);
            const std::size_t i = (std::size_t(y) * movie.width + x) * 3;
            sum += std::abs(bgra[2] - rgb[i]) + std::abs(bgra[1] - rgb[i + 1]) + std::abs(bgra[0] - rgb[i + 2]);
        }
    return sum / (3.0 * movie.width * movie.height);
}

// The preview's pictures (its own reader of each track, the screen's kept recent pictures and
// second reader for the cuts, the held pictures of both sides of the slide read ahead) played
// over the slide, then an export of the same edits, then the preview played, stepped and
// sought over the slide again: every frame of the window, the outgoing side's above all, is
// the export's frame, and its pictures are those of its own time.
TEST_F(OutputPicturesTest, ThePreviewsFramesOfACutsSidesAfterAnExportAreTheExports)
{
    const PlaybackBuilder builder(snapshot());
    auto playback = builder.makePlayback();
    ASSERT_TRUE(playback);
    const Composition& c = playback->composition;
    ASSERT_TRUE(c.drawnSecondShot());
    // Drawn as the export draws them, so that the frames differ only by the export's coding.
    auto renderer = builder.makeRenderer(*playback, false);
    ASSERT_TRUE(renderer);
    auto preview = OutputPictures::open(c, "preview");
    ASSERT_TRUE(preview) << preview.error();
    preview->keepRecent(std::size_t{64} << 20);
    preview->readCutsAhead();
    FrameDrawing drawing;
    std::map<int, render::Image> drawn, first;
    const auto show = [&](int frame, const std::string& how) {
        const double t = frame / 30.0;
        auto got = preview->at(t);
        ASSERT_TRUE(got) << got.error();
        expectPicturesOfTheirTime(c, *got, t, how + " frame " + std::to_string(frame));
        drawn[frame] = drawing.draw(**renderer, *got, t);
        ASSERT_FALSE(drawn[frame].empty());
    };
    // The slide's window is output 0.9 s to 1.5 s: frames 27 to 44.
    for (int frame = 0; frame < 54; ++frame)
        show(frame, "playing before the export");
    first = std::move(drawn);

    test::TempDir out;
    const test::ProbedMovie movie = test::exportedMovie(builder, out / "Slide.mp4");
    ASSERT_TRUE(movie.opened);
    ASSERT_GE(movie.pictures.size(), 54u);
    // The export's coding of this small picture costs up to about 10 levels on average; a
    // frame showing the wrong side of the cut, or a picture of another time, differs by far
    // more over the half of the picture it covers.
    const auto sameAsExport = [&](const std::map<int, render::Image>& frames, const std::string& how) {
        for (const auto& [frame, image] : frames) {
            if (frame < 24 || frame > 47)
                continue;
            ASSERT_EQ(image.box().width, movie.width);
            ASSERT_EQ(image.box().height, movie.height);
            EXPECT_LT(meanDifference(image, movie, std::size_t(frame)), 16.0) << how << " frame " << frame;
            const auto before = first.find(frame);
            ASSERT_NE(before, first.end());
            EXPECT_EQ(std::memcmp(image.pixel(0, 0), before->second.pixel(0, 0),
                                  std::size_t(image.stride()) * std::size_t(image.box().height)),
                      0)
                << how << " frame " << frame << " is not the frame drawn before the export";
        }
    };
    sameAsExport(first, "before the export");
    for (int frame = 20; frame < 54; ++frame)
        show(frame, "playing after the export");
    sameAsExport(drawn, "playing after the export");
    drawn.clear();
    // Paused seeks into both sides of the cut and steps back and forth, then playing on.
    for (const int frame : {33, 30, 40, 27, 44, 36, 35, 34, 37, 29, 42, 31})
        show(frame, "sought after the export");
    sameAsExport(drawn, "sought after the export");
    drawn.clear();
    for (int frame = 28; frame < 46; ++frame)
        show(frame, "playing on after the seeks");
    sameAsExport(drawn, "playing on after the seeks");
}

// A reading stopped on the way answers nothing, whichever track was still decoding; the next
// one answers the pictures of its own time.
TEST_F(OutputPicturesTest, AStoppedReadingAnswersNothingAndTheNextGoesOn)
{
    const Composition c = composition();
    auto pictures = OutputPictures::open(c, "test");
    ASSERT_TRUE(pictures) << pictures.error();
    ASSERT_TRUE(pictures->at(0.0));
    for (const int allowed : {0, 1, 3, 6}) {
        // Asked from the tracks' threads as well as this one.
        std::atomic<int> asked{0};
        auto stopped = pictures->at(1.3, [&] { return asked.fetch_add(1) >= allowed; });
        ASSERT_TRUE(stopped) << stopped.error();
        EXPECT_FALSE(*stopped) << "stopped after " << allowed << " pictures";
        auto got = pictures->at(1.3);
        ASSERT_TRUE(got) << got.error();
        expectPicturesOfTheirTime(c, *got, 1.3, "after stopping at " + std::to_string(allowed));
        ASSERT_TRUE(pictures->at(0.0));
    }
}

// A webcam file that cannot be read leaves the bubble's pictures out; the screen and the
// other side of the cut still come.
TEST_F(OutputPicturesTest, AnUnreadableWebcamIsLeftOut)
{
    test::TempDir dir;
    const Composition c = composition(copiedInto(dir));
    ASSERT_TRUE(c.drawnCamera());
    std::ofstream(c.drawnCamera()->file, std::ios::binary | std::ios::trunc) << "not a movie";
    auto pictures = OutputPictures::open(c, "test");
    ASSERT_TRUE(pictures) << pictures.error();
    for (const double t : {1.1, 1.3, 2.0}) {
        auto got = pictures->at(t);
        ASSERT_TRUE(got) << got.error();
        EXPECT_FALSE(got->camera) << t;
        EXPECT_EQ(got->screen.time, expectedTime(&c.screen, t, 100).value_or(-1)) << t;
        EXPECT_EQ(timeOf(got->otherShot), expectedTime(c.drawnSecondShot(), t, 100)) << t;
    }
}

// A track whose file could not be read for a moment (here the screen movie the other side of
// the slide is read from, moved away after the screen's own reader opened it, as a file busy
// during an export would be) is left out while it cannot be read, and is read again at the
// next seek, or while playing on a second of the video later: never left out for good.
TEST_F(OutputPicturesTest, ATrackUnreadableForAMomentIsReadAgainAtTheNextSeekAndWhilePlaying)
{
    test::TempDir dir;
    const Composition c = composition(copiedInto(dir));
    ASSERT_TRUE(c.drawnSecondShot());
    const std::filesystem::path screen = c.screen.file, away = dir / "away.mov";
    auto pictures = OutputPictures::open(c, "test");
    ASSERT_TRUE(pictures) << pictures.error();
    ASSERT_TRUE(pictures->at(0.0));

    std::filesystem::rename(screen, away);
    for (const double t : {1.0, 1.3}) {
        auto got = pictures->at(t);
        ASSERT_TRUE(got) << got.error();
        EXPECT_FALSE(got->otherShot) << "the other side read from a missing file at " << t;
    }
    std::filesystem::rename(away, screen);
    // Stepping on within the second after the failure: still left out, the file not tried on
    // every frame.
    auto stepped = pictures->at(1.3 + 1 / 30.0);
    ASSERT_TRUE(stepped) << stepped.error();
    EXPECT_FALSE(stepped->otherShot);
    // A seek tries again.
    for (const double t : {1.0, 1.3, 0.95}) {
        auto got = pictures->at(t);
        ASSERT_TRUE(got) << got.error();
        expectPicturesOfTheirTime(c, *got, t, "sought after the file came back");
    }

    // Unreadable as playing starts (the other side read ahead while the file is away), back a
    // moment later: within a second of the video the other side shows again.
    auto played = OutputPictures::open(c, "test");
    ASSERT_TRUE(played) << played.error();
    ASSERT_TRUE(played->at(0.0));
    std::filesystem::rename(screen, away);
    std::optional<double> back;
    for (int frame = 1; frame < 54 && !back; ++frame) {
        if (frame == 10)
            std::filesystem::rename(away, screen);
        const double t = frame / 30.0;
        auto got = played->at(t);
        ASSERT_TRUE(got) << got.error();
        if (got->otherShot) {
            back = t;
            expectPicturesOfTheirTime(c, *got, t, "played on after the file came back");
        }
    }
    ASSERT_TRUE(back) << "the other side never came back while playing";
    // The last failure can be as late as the frame before the file came back (the read ahead
    // runs in its own time), and the side is tried again a second of video after it.
    EXPECT_LE(*back, 10 / 30.0 + 1.0 + 1 / 30.0 + 1e-9);
}

} // namespace
} // namespace qc::media
