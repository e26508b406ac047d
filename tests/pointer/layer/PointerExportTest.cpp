#include "fixtures/FixturePackage.h"
#include "media/export/Exporter.h"
#include "media/playback/PlaybackBuilder.h"
#include "media/support/PictureRgb.h"
#include "platform/movie/MovieReader.h"
#include "support/TempDir.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qc::media {
namespace {

std::vector<std::uint8_t> rgbAt(const std::filesystem::path& movie, double t, int& width, int& height)
{
    auto reader = movie::MovieReader::open(movie);
    EXPECT_TRUE(reader);
    if (!reader)
        return {};
    auto picture = (*reader)->pictureAt(t);
    EXPECT_TRUE(picture);
    if (!picture)
        return {};
    const AVFrame* f = picture->frame.get();
    width = f->width;
    height = f->height;
    return test::toRgb(f);
}

// Pixels of the box whose colour differs from the other picture's by more than 60 levels in sum.
int changedPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width, int x0, int y0,
                  int size)
{
    int count = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60)
                ++count;
        }
    return count;
}

// A real export of a take, read back with FFmpeg: the pointer is in the written pictures where
// the renderer puts it, and nowhere else.
TEST(PointerExportTest, TheExportedMovieShowsThePointer)
{
    av_log_set_level(AV_LOG_QUIET);
    test::TempDir folder;
    fixtures::FixtureSpec spec;
    spec.name = "Pointer";
    spec.duration = 2;
    spec.width = 320;
    spec.height = 180;
    spec.clicks = {{0.9, 0.8, 0.5, 0}};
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
    const PlaybackBuilder builder(snapshot);

    const auto target = folder.path() / "out.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();

    // Where the renderer draws the pointer's tip one second in.
    auto playback = builder.makePlayback();
    ASSERT_TRUE(playback);
    auto renderer = builder.makeRenderer(*playback, false);
    ASSERT_TRUE(renderer);
    ASSERT_FALSE((*renderer)->drawsScreenUnchanged());
    const render::PointF tip = (*renderer)->pointerLayer().point(**renderer, 1.0, 0);

    int width = 0, height = 0, w2 = 0, h2 = 0;
    const auto exported = rgbAt(target, 1.0, width, height);
    const auto source = rgbAt(made->screenURL(), 1.0, w2, h2);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(w2, width);
    ASSERT_EQ(h2, height);
    // The fixture's arrow, 16 points at 2 pixels per point, hangs right of and below its tip.
    const int x0 = static_cast<int>(std::lround(tip.x)), y0 = static_cast<int>(std::lround(tip.y));
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + 24 <= width && y0 + 24 <= height);
    EXPECT_GT(changedPixels(exported, source, width, x0, y0, 24), 60);
    // Far from the pointer the picture is the recording's.
    const int fx = x0 > width / 2 ? 8 : width - 40, fy = y0 > height / 2 ? 8 : height - 40;
    EXPECT_LE(changedPixels(exported, source, width, fx, fy, 32), 4);
}

} // namespace
} // namespace qc::media
