// How much of an export is in flight at once: sized by the bytes of its pictures as well as by
// the cores, and held to that by the frame pipeline itself.
#include "editor/preview/PreviewFixture.h"
#include "fixtures/FixturePackage.h"
#include "media/export/ExportPools.h"
#include "media/export/FramePipeline.h"
#include "media/playback/PlaybackBuilder.h"
#include "support/TempDir.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace qc::media {
namespace {

std::size_t frameBytes(AVPixelFormat format, int width, int height)
{
    return static_cast<std::size_t>(av_image_get_buffer_size(format, width, height, 64));
}

struct Size {
    const char* what;
    int width;
    int height;
    AVPixelFormat output;
};

const Size kSizes[] = {
    {"720p H.264", 1280, 720, AV_PIX_FMT_YUV420P},
    {"1080p H.264", 1920, 1080, AV_PIX_FMT_YUV420P},
    {"1080p ProRes", 1920, 1080, AV_PIX_FMT_YUV422P10LE},
    {"4K H.264", 3840, 2160, AV_PIX_FMT_YUV420P},
    {"4K ProRes", 3840, 2160, AV_PIX_FMT_YUV422P10LE},
    {"8K H.264", 7680, 4320, AV_PIX_FMT_YUV420P},
};

TEST(ExportPoolsTest, MoreCoresDrawMoreFramesButNeverHoldMoreThanTheBytesAllow)
{
    const ExportPools floor{1, 1, 1, 1};
    for (const Size& size : kSizes) {
        const std::size_t picture = pictureBytes(size.width, size.height);
        const std::size_t frame = frameBytes(size.output, size.width, size.height);
        int workersBefore = 0;
        for (int cores : {1, 2, 4, 8, 15, 64}) {
            const ExportPools p = ExportPools::sized(cores, picture, frame);
            const std::string what = std::string(size.what) + " on " + std::to_string(cores) + " cores";
            EXPECT_GE(p.workers, 1) << what;
            EXPECT_GE(p.decoded, 1) << what;
            EXPECT_GE(p.ahead, 1) << what;
            EXPECT_GE(p.decoderThreads, 1) << what;
            EXPECT_LE(p.workers, 8) << what;
            EXPECT_LE(p.decoderThreads, 4) << what;
            if (p == floor)
                EXPECT_GT(p.bound(picture, frame), ExportPools::kBytes) << what << ": the least a run can hold";
            else
                EXPECT_LE(p.bound(picture, frame), ExportPools::kBytes) << what;
            EXPECT_GE(p.workers, workersBefore) << what << ": more cores never draw on fewer threads";
            workersBefore = p.workers;
        }
    }
    // An ordinary export keeps all its drawing threads: half the cores.
    const ExportPools hd = ExportPools::sized(15, pictureBytes(1920, 1080), frameBytes(AV_PIX_FMT_YUV420P, 1920, 1080));
    EXPECT_EQ(hd.workers, 7);
    EXPECT_GE(hd.ahead, hd.workers + 1);
    // A 4K ProRes export on many cores draws on fewer threads than the cores would give.
    const ExportPools big = ExportPools::sized(64, pictureBytes(3840, 2160), frameBytes(AV_PIX_FMT_YUV422P10LE, 3840, 2160));
    EXPECT_LT(big.workers, 8);
}

// The pipeline with pools sized for several machines, on real frames (a zoom that follows the
// pointer, drawn in place into the pool's frames, then the plain screen passed through), and an
// encoder slower than the drawing, so that every queue fills: what it held at once, pictures,
// frames and the pool's buffers, stays under the pools' bound.
TEST(ExportPoolsTest, TheFramesInFlightStayUnderTheBoundOnEveryCoreCount)
{
    av_log_set_level(AV_LOG_QUIET);
    test::TempDir folder;
    struct Take {
        int width;
        int height;
        long long frames;
    };
    for (const Take take : {Take{1920, 1080, 48}, Take{3840, 2160, 16}}) {
        fixtures::FixtureSpec spec;
        spec.name = "Pools" + std::to_string(take.width);
        spec.duration = 2;
        spec.width = take.width;
        spec.height = take.height;
        spec.systemSound = false;
        auto made = fixtures::makeFixturePackage(folder.path(), spec);
        ASSERT_TRUE(made) << made.error();
        EditDocument edits;
        edits.canvas.frameRate = 30;
        ZoomSegment zoom;
        zoom.start = 0;
        zoom.end = 0.8;
        zoom.scale = 2;
        edits.zooms = {zoom};
        const PlaybackBuilder builder(editor::test::snapshotOf(*made, edits));
        auto playback = builder.makePlayback();
        ASSERT_TRUE(playback) << playback.error().message;
        auto renderer = builder.makeRenderer(*playback, false);
        ASSERT_TRUE(renderer) << renderer.error().message;
        auto video = render::makeComposition(*renderer, playback->composition);
        ASSERT_TRUE(video) << video.error();

        const std::size_t picture = pictureBytes(take.width, take.height);
        const std::size_t frame = frameBytes(AV_PIX_FMT_YUV420P, take.width, take.height);
        for (int cores : {2, 8, 15}) {
            const std::string what = std::to_string(take.width) + " wide on " + std::to_string(cores) + " cores";
            FrameJob job;
            job.composition = &playback->composition;
            job.video = &*video;
            job.step = 1.0 / 30;
            job.count = take.frames;
            job.target = {take.width, take.height, AV_PIX_FMT_YUV420P};
            job.pools = ExportPools::sized(cores, picture, frame);
            std::atomic<bool> cancel{false};
            long long consumed = 0;
            const FrameRun run = runFrames(
                job,
                [&](AVFrame*, long long) {
                    ++consumed;
                    // The encoder's turn takes a while, so the drawn frames pile up to the limit.
                    std::this_thread::sleep_for(std::chrono::milliseconds(4));
                    return std::string();
                },
                [](long long) {}, cancel);
            ASSERT_EQ(run.kind, FrameRun::Kind::finished) << what << ": " << run.message;
            std::printf("%s: %d workers, %d queued, %d ahead, %d decoding: held %.1f MB, pool %.1f MB, bound %.1f MB\n",
                        what.c_str(), job.pools.workers, job.pools.decoded, job.pools.ahead, job.pools.decoderThreads,
                        run.peakHeldBytes / 1048576.0, run.poolBytes / 1048576.0,
                        job.pools.bound(picture, frame) / 1048576.0);
            EXPECT_EQ(consumed, take.frames) << what;
            EXPECT_GT(run.peakHeldBytes, 0u) << what;
            EXPECT_GT(run.poolBytes, 0u) << what << ": the zoomed frames come from the pool";
            EXPECT_LE(run.poolBytes, static_cast<std::size_t>(job.pools.ahead + 1) * picture)
                << what << ": one pool for all the workers, no more buffers than frames in flight";
            EXPECT_LE(run.peakHeldBytes + run.poolBytes, job.pools.bound(picture, frame)) << what;
            EXPECT_LE(job.pools.bound(picture, frame), ExportPools::kBytes) << what;
        }
    }
}

} // namespace
} // namespace qc::media
