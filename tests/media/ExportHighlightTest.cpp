#include "media/export/Exporter.h"
#include "media/support/RecordingFixture.h"
#include "model/screentext/HighlightScript.h"
#include "platform/movie/MovieProbe.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::media {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 96;

// A one-second take that shows one colour below its numbered bar: a still picture, with two
// words on one line in its lower half.
class ExportHighlightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TempDir;
        fixtures::FixtureSpec spec;
        spec.name = "Still";
        spec.duration = 1;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.fps = 10;
        spec.systemSound = false;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
        std::ofstream(project_.url(RecordingProject::DataFile::image)) << R"({
            "lines": [{"x": 0.1, "y": 0.5, "w": 0.8, "h": 0.2}],
            "words": [{"text": "alpha", "line": 0, "x": 0.1, "w": 0.35}, {"text": "beta", "line": 0, "x": 0.5, "w": 0.35}]})";
    }
    static void TearDownTestSuite() { delete folder_; }

    static inline test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
};

// How many pixels of the row at `y` are tinted: red paper (200, 40, 40) under the default tint
// (0.7, 0.84, 1) turns about (140, 34, 40).
int tintedPixels(const test::ProbedMovie& movie, std::size_t picture, int y)
{
    int tinted = 0;
    for (int x = 0; x < movie.width; ++x) {
        const auto p = movie.pixel(picture, x, y);
        tinted += p[0] > 115 && p[0] < 165 && p[1] < 60 && p[2] < 65;
    }
    return tinted;
}

TEST_F(ExportHighlightTest, TheTintGrowsAcrossTheWordsInTheExportedMovie)
{
    auto text = ImageText::read(project_.url(RecordingProject::DataFile::image));
    ASSERT_TRUE(text);
    auto base = CursorTrack::read(project_.url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(base);
    TextHighlight whole;
    whole.first = 0;
    whole.last = 1;
    HighlightSettings settings;
    // A slow drag, so several frames show it under way.
    settings.selectSpeed = 5;
    const HighlightScript script(*text, {whole}, settings, *base);
    ASSERT_EQ(script.passes.size(), 1u);

    EditSnapshot snapshot;
    snapshot.project = project_;
    snapshot.edits.canvas.frameRate = 30;
    snapshot.track = std::make_shared<const CursorTrack>(script.track);
    snapshot.imageText = *text;
    snapshot.script = script;
    const PlaybackBuilder builder(snapshot);
    test::TempDir out;
    const auto target = out / "Highlighted.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();

    const test::ProbedMovie movie = test::probeMovie(target);
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.width, kWidth);
    // The movie lasts as long as the performance, not the one-second take.
    EXPECT_NEAR(movie.duration, script.duration, 0.1);
    ASSERT_GE(movie.pictures.size(), std::size_t(script.duration * 30) - 1);

    // Just inside the top of the line, above where the pointer is drawn.
    const int row = int(0.53 * kHeight);
    const auto frame = [](double t) { return std::size_t(std::lround(t * 30)); };
    const auto& pass = script.passes[0];
    EXPECT_EQ(tintedPixels(movie, frame(pass.down - 0.3), row), 0) << "nothing before the press";
    std::vector<int> growing;
    for (double share : {0.25, 0.5, 0.75})
        growing.push_back(tintedPixels(movie, frame(pass.down + (pass.up - pass.down) * share), row));
    const int done = tintedPixels(movie, frame(pass.up + 0.2), row);
    const int atEnd = tintedPixels(movie, movie.pictures.size() - 1, row);
    EXPECT_GT(growing[0], 0);
    EXPECT_LT(growing[0], growing[1]);
    EXPECT_LT(growing[1], growing[2]);
    EXPECT_LT(growing[2], done);
    // Both words, 0.75 of the width with the gap between them.
    EXPECT_NEAR(done, 0.75 * kWidth, 4);
    EXPECT_EQ(atEnd, done) << "the finished selection stays";
}

} // namespace
} // namespace qc::media
