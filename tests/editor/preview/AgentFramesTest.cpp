/*
 * Checks still pictures and motion data taken from a recording against the export pipeline and
 * against each other. A fixture package of 3 s is made once for the suite; a test combines it with
 * its own edits in a snapshot, and a PlaybackBuilder made from that feeds both sides of a
 * comparison. Pictures are compared with a frame pulled through runFrames, and the light pointer
 * samples with the full motion samples, so a change to one path that the other doesn't share fails
 * here.
 */
#include "PreviewFixture.h"

#include "editor/preview/AgentFrames.h"
#include "fixtures/FramePattern.h"
#include "media/export/FramePipeline.h"
#include "platform/movie/MovieReader.h"
#include "support/TempDir.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace qc::editor {
namespace {

class AgentFramesTest : public ::testing::Test {
protected:
    // Making the package is done once because the tests only read it; those that need other edits
    // or another folder change a copy.
    static void SetUpTestSuite()
    {
        folder_ = new qc::test::TempDir;
        fixtures::FixtureSpec spec;
        spec.duration = 3;
        spec.width = 320;
        spec.height = 180;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    // Edits at 30 frames a second with a zoom from 1 s to 2 s.
    static EditDocument zoomed()
    {
        EditDocument edits;
        edits.canvas.frameRate = 30;
        ZoomSegment zoom;
        zoom.start = 1;
        zoom.end = 2;
        zoom.scale = 2;
        edits.zooms = {zoom};
        return edits;
    }

    // Held by pointer so that the folder is deleted in TearDownTestSuite rather than when static
    // objects are destroyed.
    static inline qc::test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
};

// The export's own frame at `time`, as BGRA canvas pixels before encoding.
QImage exportFrame(const media::PlaybackBuilder& builder, double time)
{
    auto playback = builder.makePlayback();
    auto renderer = builder.makeRenderer(*playback, false);
    auto video = render::makeComposition(*renderer, playback->composition);
    const int w = static_cast<int>((*renderer)->canvasSize().width), h = static_cast<int>((*renderer)->canvasSize().height);
    // The job refers to the composition and the video by pointer, so playback and video must stay
    // alive until runFrames returns. With a count of 1 the step of 1/30 s yields just the frame at
    // `time`.
    media::FrameJob job;
    job.composition = &playback->composition;
    job.video = &*video;
    job.start = time;
    job.step = 1.0 / 30;
    job.count = 1;
    job.target = {w, h, AV_PIX_FMT_BGRA};
    job.pools = {1, 1, 1, 1};
    // On a little-endian machine this format has the byte order of AV_PIX_FMT_BGRA, so rows can be
    // copied without converting. The pixels start uninitialised and are filled by the callback
    // below.
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    std::atomic<bool> cancel{false};
    const auto run = media::runFrames(
        job,
        [&](AVFrame* frame, long long) {
            // Copied row by row because linesize may include padding after the w * 4 bytes of
            // pixels.
            for (int y = 0; y < h; ++y)
                std::memcpy(out.scanLine(y), frame->data[0] + y * frame->linesize[0], static_cast<std::size_t>(w) * 4);
            return std::string();
        },
        [](long long) {}, cancel);
    // An EXPECT, since the ASSERT macros can't be used in a function that returns a value; after a
    // failed run the caller still gets an image, but the test is marked as failed.
    EXPECT_EQ(run.kind, media::FrameRun::Kind::finished) << run.message;
    return out;
}

TEST_F(AgentFramesTest, FramesAreTheExportsPixelForPixel)
{
    media::PlaybackBuilder builder(test::snapshotOf(project_, zoomed()));
    // One time before the zoom, one inside it and one on its end at 2 s. The width limit of 3840
    // is above the canvas width, so the pictures keep the export's size and can be compared
    // exactly.
    const std::vector<double> times{0.5, 1.5, 2.0};
    auto frames = renderedFrames(builder, times, 3840);
    ASSERT_TRUE(frames) << frames.error();
    ASSERT_EQ(frames->size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const QImage expected = exportFrame(builder, times[i]);
        ASSERT_EQ((*frames)[i].size(), expected.size());
        EXPECT_TRUE((*frames)[i].convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected) << "at " << times[i];
    }
}

TEST_F(AgentFramesTest, TimesOutsideTheVideoShowItsEndsScaledToTheWidth)
{
    media::PlaybackBuilder builder(test::snapshotOf(project_, zoomed()));
    // At 30 frames a second the 3 s hold frames 0 to 89, so -1 gives frame 0 while 99 and 3.0 both
    // give frame 89. The limit of 160 halves 320 x 180 to 160 x 90.
    const std::vector<double> times{-1, 99, 3.0, 1.0};
    auto listing = [] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(project_.folder))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    };
    // Listed before and after rendering, so a file added to or removed from the package by the
    // call shows up.
    const auto before = listing();
    auto frames = renderedFrames(builder, times, 160);
    EXPECT_EQ(listing(), before) << "pictures leave no sound file behind";
    ASSERT_TRUE(frames) << frames.error();
    ASSERT_EQ(frames->size(), 4u);
    EXPECT_EQ((*frames)[0].size(), QSize(160, 90));
    EXPECT_EQ(fixtures::readFrameNumber((*frames)[0]), 0);
    EXPECT_EQ(fixtures::readFrameNumber((*frames)[1]), 89) << "just inside the end";
    EXPECT_EQ(fixtures::readFrameNumber((*frames)[2]), 89);

    // No times is a success with an empty list, not an error.
    auto none = renderedFrames(builder, {}, 160);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // Only the copy points at the folder that doesn't exist; project_ is shared with the other
    // tests.
    RecordingProject missing = project_;
    missing.folder = folder_->path() / "Gone.quellcast";
    auto failed = renderedFrames(media::PlaybackBuilder(test::snapshotOf(missing, zoomed())), times, 160);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("screen recording"), std::string::npos) << failed.error();
}

TEST_F(AgentFramesTest, MotionFollowsTheMapTheCameraAndThePointer)
{
    EditDocument edits = zoomed();
    CutEdit cut;
    cut.start = 0.2;
    cut.end = 0.4;
    edits.cuts = {cut};
    media::PlaybackBuilder builder(test::snapshotOf(project_, edits));
    const std::vector<double> times{0.1, 0.5, 1.4, 2.5};
    auto samples = motionSamples(builder, times);
    ASSERT_TRUE(samples) << samples.error();
    ASSERT_EQ(samples->size(), times.size());
    // Output times are mapped past the cut of 0.2 to 0.4: 0.1 lies before it and stays 0.1, while
    // 0.5 becomes 0.7 and 1.4 becomes 1.6.
    const TimeMap map = builder.timeMap(3.0);
    for (std::size_t i = 0; i < times.size(); ++i) {
        const MotionSample& s = (*samples)[i];
        EXPECT_EQ(s.output, times[i]);
        EXPECT_NEAR(s.source, map.source(times[i]), 1e-9);
        EXPECT_EQ(s.visible, 1);
        EXPECT_FALSE(s.webcam);
    }
    EXPECT_NEAR((*samples)[1].source, 0.7, 1e-6) << "after the cut the recording is 0.2 s ahead";
    // Unzoomed on a plain canvas, the pointer is drawn where it is on the recording.
    EXPECT_EQ((*samples)[0].camera.scale, 1);
    EXPECT_NEAR((*samples)[0].screen.x, (*samples)[0].page.x, 0.002);
    EXPECT_NEAR((*samples)[0].screen.y, (*samples)[0].page.y, 0.002);
    const auto [px, py] = fixtures::fixturePointerAt((*samples)[0].source);
    EXPECT_NEAR((*samples)[0].page.x, px, 0.05);
    EXPECT_NEAR((*samples)[0].page.y, py, 0.05);
    // Inside the zoom the picture is magnified: the pointer is drawn away from its place.
    EXPECT_GT((*samples)[2].camera.scale, 1.5);
    // The camera puts its centre in the middle of the picture and magnifies around it.
    const MotionSample& in = (*samples)[2];
    // For example, a pointer at 0.6 with the centre at 0.5 and a scale of 2 is drawn at 0.5 + 0.1
    // * 2 = 0.7.
    EXPECT_NEAR(in.screen.x, 0.5 + (in.page.x - in.camera.center.x) * in.camera.scale, 0.01);
    EXPECT_NEAR(in.screen.y, 0.5 + (in.page.y - in.camera.center.y) * in.camera.scale, 0.01);

    auto none = motionSamples(builder, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// The pointer alone, built without the renderer, is the pointer of the motion samples to the
// last bit, over cuts, zooms, hides, a hand-edited path and a padded canvas; and it fails where
// they fail.
TEST_F(AgentFramesTest, PointerSamplesAreTheMotionSamplesPointer)
{
    auto reader = movie::MovieReader::open(project_.screenURL(), 1);
    ASSERT_TRUE(reader);
    const movie::MovieInfo screen = (*reader)->info();
    std::vector<double> times;
    // Runs from before the start to past the 3 s end, so the handling of times outside the video
    // is compared too.
    for (double t = -0.1; t < 3.2; t += 0.05)
        times.push_back(t);

    EditDocument cutAndZoomed = zoomed();
    CutEdit cut;
    cut.start = 0.2;
    cut.end = 0.4;
    cutAndZoomed.cuts = {cut};
    EditDocument hidden = cutAndZoomed;
    CursorHide hide;
    hide.start = 1.1;
    hide.end = 1.6;
    CursorHide atEnd;
    atEnd.start = 2.5;
    atEnd.end = 2.9;
    // Listed out of time order on purpose of the comparison: both paths must treat an unsorted
    // list alike.
    hidden.cursorHides = {atEnd, hide};
    EditDocument keyed = hidden;
    keyed.cursorKeyframes = std::vector{CursorKeyframe(0, 0.5, 0.2, 0.2), CursorKeyframe(1.2, 1.5, 0.8, 0.3),
                                        CursorKeyframe(2.4, 3, 0.5, 0.9)};
    keyed.canvas.padding = 0.1;
    keyed.canvas.size = CanvasSettings::Size::square;
    keyed.settings.smoothing = SmoothingPreset::slow;
    // The edits build on one another, from none up to keyframes, padding and a square canvas, so
    // the first set that fails narrows down which edit the two paths treat differently.
    for (const EditDocument& edits : {EditDocument{}, cutAndZoomed, hidden, keyed}) {
        const media::PlaybackBuilder builder(test::snapshotOf(project_, edits));
        const auto full = motionSamples(builder, times);
        const auto light = pointerSamples(builder, screen, times);
        ASSERT_TRUE(full && light);
        ASSERT_EQ(light->size(), full->size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            const MotionSample& f = (*full)[i];
            const PointerSample& p = (*light)[i];
            EXPECT_EQ(p.output, f.output);
            EXPECT_EQ(p.source, f.source) << times[i];
            EXPECT_EQ(p.page.x, f.page.x) << times[i];
            EXPECT_EQ(p.page.y, f.page.y) << times[i];
            EXPECT_EQ(p.visible, f.visible) << times[i];
        }
    }
    // With 0.2 s cut out, output 1.35 is 1.55 in the recording and 2.0 is 2.2. On either clock the
    // first is inside the hide of 1.1 to 1.6 and the second is outside both hides.
    const auto hides = pointerSamples(media::PlaybackBuilder(test::snapshotOf(project_, hidden)), screen, std::vector{1.35, 2.0});
    ASSERT_TRUE(hides);
    EXPECT_LT((*hides)[0].visible, 1) << "inside a hide";
    EXPECT_EQ((*hides)[1].visible, 1);

    EditDocument huge;
    huge.canvas.size = CanvasSettings::Size::custom;
    huge.canvas.customWidth = 100000;
    huge.canvas.customHeight = 100000;
    // The pointer path draws nothing, yet it must refuse a canvas of this size with the same
    // message as the full samples.
    const media::PlaybackBuilder tooLarge(test::snapshotOf(project_, huge));
    const auto full = motionSamples(tooLarge, times);
    const auto light = pointerSamples(tooLarge, screen, times);
    ASSERT_FALSE(full);
    ASSERT_FALSE(light);
    EXPECT_EQ(light.error(), full.error());
}

} // namespace
} // namespace qc::editor
