#include "media/export/Exporter.h"
#include "media/support/RecordingFixture.h"
#include "platform/movie/MovieProbe.h"

#include <gtest/gtest.h>

namespace qc::media {
namespace {

class ExportZoomTest : public test::RecordingFixture {};

// Rows from the top of a decoded picture that show the numbered bar (black or white cells)
// rather than the second's colour, down the column x.
int barRows(const test::ProbedMovie& movie, std::size_t picture, int x)
{
    int rows = 0;
    while (rows < movie.height) {
        const auto p = movie.pixel(picture, x, rows);
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40)
            break;
        ++rows;
    }
    return rows;
}

// A zoom on the top edge of the screen doubles the numbered bar in the exported movie while it
// is in, and leaves the frames before it alone.
TEST_F(ExportZoomTest, AnExportShowsTheZoomsMagnification)
{
    EditDocument edits = plainEdits();
    ZoomSegment zoom;
    zoom.start = 1.0;
    zoom.end = 2.4;
    zoom.scale = 2;
    zoom.followCursor = false;
    zoom.focusX = 0.5;
    zoom.focusY = 0;
    zoom.ease = 0.4;
    edits.zooms = {zoom};
    const PlaybackBuilder builder(snapshot(edits));
    test::TempDir out;
    const auto target = out / "Zoomed.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();

    const test::ProbedMovie movie = test::probeMovie(target);
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.width, 160);
    ASSERT_EQ(movie.pictures.size(), 90u);
    const int bar = fixtures::barHeight(96);
    // Before the zoom: the bar at its own height, and the frame the time asks for.
    EXPECT_NEAR(barRows(movie, 9, 85), bar, 1);
    EXPECT_EQ(test::frameNumber(movie.pictures[9].rgb), 9);
    // Fully in: twice as tall.
    EXPECT_NEAR(barRows(movie, 60, 85), 2 * bar, 2);
}

} // namespace
} // namespace qc::media
