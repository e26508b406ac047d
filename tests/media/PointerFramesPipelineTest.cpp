#include "fixtures/FixturePackage.h"
#include "image/CpuImageOps.h"
#include "media/export/BoxBlender.h"
#include "media/export/FramePipeline.h"
#include "media/frames/PictureScalers.h"
#include "media/playback/PlaybackBuilder.h"
#include "media/support/PipelineFrames.h"
#include "media/support/DrawnSamples.h"
#include "platform/movie/MovieReader.h"
#include "support/TempDir.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <map>

namespace qc::media {
namespace {

using movie::FramePtr;

// `source` drawn by the renderer at output time `t` (or not at all) the whole way: the frame as
// an export drew every pointer frame before.
FramePtr drawnWhole(const AVFrame* source, const render::CursorRenderer* renderer, double t)
{
    return test::drawnWhole(source, [&](const render::Image& screen) {
        const render::PixelBox frame{0, 0, source->width, source->height};
        return renderer ? render::CpuImageOps().cropped(renderer->render(screen, t), frame) : screen;
    });
}

// The frames an export hands its encoder when only the pointer and its ripples are drawn: the
// decoded pictures with the drawing laid in, each sample it changes as the whole frame drawn
// would have it, every other sample as decoded.
TEST(PointerFramesPipelineTest, PointerFramesAreTheDecodedPicturesWithThePointerLaidIn)
{
    av_log_set_level(AV_LOG_QUIET);
    test::TempDir folder;
    fixtures::FixtureSpec spec;
    spec.name = "Pointer";
    spec.duration = 1;
    spec.width = 320;
    spec.height = 180;
    spec.clicks = {{0.2, 0.5, 0.5, 0}, {0.5, 0.3, 0.6, 0}};
    auto made = fixtures::makeFixturePackage(folder.path(), spec);
    ASSERT_TRUE(made) << made.error();

    EditSnapshot snapshot;
    snapshot.project = *made;
    auto track = CursorTrack::read(made->url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(track);
    snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
    snapshot.edits.canvas.frameRate = 30;
    snapshot.edits.settings.clickRipple = true;
    snapshot.edits.settings.shutterAngle = ShutterAngle::deg720;
    const double step = 1.0 / 30;
    const long long count = 24;
    const test::SnapshotFrames exported = test::snapshotFrames(snapshot, count);
    ASSERT_EQ(exported.failure, "");
    ASSERT_EQ(exported.piped.run.kind, FrameRun::Kind::finished) << exported.piped.run.message;
    ASSERT_EQ(exported.piped.frames.size(), 24u);

    auto reader = movie::MovieReader::open(made->screenURL());
    ASSERT_TRUE(reader);
    int drawnFrames = 0;
    for (long long i = 0; i < count; i += 3) {
        const double t = i * step;
        ASSERT_TRUE(exported.renderer->drawsOnlyPointerAt(t));
        const auto s = Composition::sourceTime(exported.playback->composition.screen.segments, t);
        ASSERT_TRUE(s);
        auto picture = (*reader)->pictureAt(*s);
        ASSERT_TRUE(picture);
        const AVFrame* source = picture->frame.get();
        ASSERT_TRUE(BoxBlender::fits(source)) << "the fixture's frames are drawn on in place";
        const render::PointerLayer::Layers layers = exported.renderer->pointerLayersAt(t);
        const std::vector<render::Image> drawn{layers.ripples, layers.pointer};
        drawnFrames += !layers.pointer.empty();
        const FramePtr whole = drawnWhole(source, exported.renderer.get(), t);
        const FramePtr undrawn = drawnWhole(source, nullptr, t);
        const AVFrame* got = exported.piped.frames.at(i).get();
        EXPECT_EQ(got->colorspace, AVCOL_SPC_BT709);
        EXPECT_EQ(got->color_range, AVCOL_RANGE_MPEG);
        EXPECT_EQ(test::drawnSampleFaults(source, got, whole.get(), undrawn.get(), drawn), "") << "frame " << i;
    }
    EXPECT_GE(drawnFrames, 6);
}

} // namespace
} // namespace qc::media
