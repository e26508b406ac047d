#include "media/export/Exporter.h"
#include "platform/movie/MovieProbe.h"
#include "media/support/RecordingFixture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace qc::media {
namespace {

class ExportCaptionsTest : public test::RecordingFixture {
protected:
    static void SetUpTestSuite()
    {
        // Typesetting needs an application; this binary otherwise runs without one.
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_media";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
        RecordingFixture::SetUpTestSuite();
    }
};

// Pixels of a band of rows where two decoded pictures differ clearly.
int changedPixels(const test::ProbedMovie& a, const test::ProbedMovie& b, std::size_t picture, int fromY, int toY)
{
    int n = 0;
    for (int y = fromY; y < toY; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.pixel(picture, x, y);
            const auto q = b.pixel(picture, x, y);
            n += std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) + std::abs(int(p[2]) - int(q[2])) > 120;
        }
    return n;
}

// The subtitles reach the exported file: a box under the phrase while it is said, in the rows
// 7% above the frame's bottom edge, and nothing before the phrase or elsewhere.
TEST_F(ExportCaptionsTest, AnExportShowsTheSubtitleWhileItIsSaid)
{
    EditDocument edits = plainEdits();
    edits.captions.backColor = "#FF00FF";
    CaptionSource words;
    words.segments = {{{"Hello", 1.0, 1.4}, {"there.", 1.5, 2.0}}};
    test::TempDir out;
    std::vector<test::ProbedMovie> movies;
    for (bool enabled : {true, false}) {
        edits.captions.enabled = enabled;
        EditSnapshot snap = snapshot(edits);
        snap.captions = words;
        const PlaybackBuilder builder(snap);
        const auto target = out / (enabled ? "On.mp4" : "Off.mp4");
        ExportControl control;
        const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
        ASSERT_TRUE(outcome.succeeded()) << outcome.status();
        movies.push_back(test::probeMovie(target));
        ASSERT_TRUE(movies.back().opened);
        ASSERT_EQ(movies.back().pictures.size(), 90u);
    }
    const auto& on = movies[0];
    const auto& off = movies[1];
    // The box of a 96-pixel-high frame ends 7% above the bottom edge: rows 76 to 89.
    EXPECT_GT(changedPixels(on, off, 45, 76, 90), 200);
    EXPECT_EQ(changedPixels(on, off, 45, 0, 70), 0);
    EXPECT_EQ(changedPixels(on, off, 15, 0, 96), 0);
    // Inside the box the magenta shows.
    const auto p = on.pixel(45, 80, 80);
    EXPECT_GT(p[0], 150);
    EXPECT_LT(p[1], 100);
    EXPECT_GT(p[2], 150);
}

} // namespace
} // namespace qc::media
