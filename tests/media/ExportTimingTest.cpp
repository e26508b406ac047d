/*
 * Exports short recordings to real movie files, decodes those files again and compares what they
 * show with the edits that went in. In each test an edit document and a project become a snapshot,
 * the snapshot feeds a playback builder, and the exporter writes that builder's output to a
 * temporary folder. The probe then supplies the decoded pictures, whose burned-in numbers tell
 * which source frame each one came from. All the arithmetic assumes 30 frames a second and a take
 * of 3 seconds.
 */
#include "media/export/Exporter.h"
#include "media/support/RecordingFixture.h"
#include "platform/movie/MovieProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::media {
namespace {

class ExportTimingTest : public test::RecordingFixture {};

// Each output frame shows the source frame the time map names for its time: the frame number
// burned into the recording says which one it shows.
TEST_F(ExportTimingTest, CutsAndTypingSpeedUpsShortenTheOutputAsTheTimeMapSays)
{
    struct Case {
        std::string name;
        std::vector<CutEdit> cuts;
        std::vector<TypingEdit> typing;
        std::vector<double> keys;
        // Seconds of output to expect; zero or less skips that check, as the typing case does with
        // -1, leaving only the time map's own figure to compare against.
        double expectedLength;
    };
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 1.0;
    cut.end = 2.0;
    cut.transition = CutEdit::Transition::hard;
    TypingEdit typing;
    typing.id = Uuid::make();
    typing.start = 0.45;
    typing.end = 2.2;
    typing.pace = 14;
    typing.ease = false;
    const std::vector<Case> cases{
        {"cut", {cut}, {}, {}, 2.0},
        {"typing", {}, {typing}, {0.5, 0.9, 1.3, 1.7, 2.1}, -1},
    };
    test::TempDir out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fixtures::FixtureSpec spec = test::demoSpec();
        // The key presses have to be in the spec before the package is made from it. All five fall
        // inside the typing edit's 0.45 to 2.2 s.
        for (double t : c.keys)
            spec.keys.push_back({t, 0});
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        ASSERT_TRUE(made) << made.error();
        const RecordingProject project = *made;
        EditDocument edits = plainEdits();
        edits.cuts = c.cuts;
        edits.typing = c.typing;
        const PlaybackBuilder builder(snapshot(edits, project));
        const TimeMap map = builder.timeMap(3.0);
        // Without this, a map that shortened nothing could pass the frame comparison below, since
        // movie and map would still agree.
        ASSERT_LT(map.outputDuration(), 2.9);
        if (c.expectedLength > 0)
            EXPECT_NEAR(map.outputDuration(), c.expectedLength, 0.01);

        const auto target = out / (c.name + ".mp4");
        ExportControl control;
        const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
        ASSERT_TRUE(outcome.succeeded()) << outcome.status();

        const test::ProbedMovie movie = test::probeMovie(target);
        ASSERT_TRUE(movie.opened);
        // A last partial frame counts as a whole one. The 1e-6 keeps rounding from adding another:
        // 2.0 s gives 60 frames even if the product lands a hair above 60.
        const auto frames = static_cast<std::size_t>(std::ceil(map.outputDuration() * 30 - 1e-6));
        ASSERT_EQ(movie.pictures.size(), frames);
        int wrong = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            // The 1e-3 lifts products that fall just short of a whole number before the floor.
            // With the cut from 1 to 2 s, output frame 45 is at 1.5 s, maps to source 2.5 s and
            // must show 75.
            const int expected = static_cast<int>(std::floor(map.source(i / 30.0) * 30 + 1e-3));
            const int shown = test::frameNumber(movie.pictures[i].rgb);
            if (shown != expected) {
                ++wrong;
                ADD_FAILURE() << "output frame " << i << " shows " << shown << " instead of " << expected;
                // Stops at the fourth wrong frame, so one constant shift doesn't flood the log.
                if (wrong > 3)
                    break;
            }
        }
        // The sound is cut the same way: the tone plays on without a gap over the join.
        EXPECT_GT(movie.rms(0, 0.1, map.outputDuration() - 0.1), 0.1);
    }
}

TEST_F(ExportTimingTest, ARangeExportsThatStretchOfTheOutputClampedToTheVideo)
{
    const PlaybackBuilder builder(snapshot(plainEdits()));
    test::TempDir out;
    // The take ends at 3 s, so 2 to 20 becomes 2 to 3: 30 pictures, starting at frame 2 × 30 = 60.
    const std::vector<std::tuple<double, double, double, int>> cases{
        // lower, upper, expected length, expected first frame
        {-5, 1, 1.0, 0},
        {2, 20, 1.0, 60},
        {0.5, 1.5, 1.0, 15},
    };
    for (const auto& [lower, upper, length, first] : cases) {
        SCOPED_TRACE(std::to_string(lower) + "..." + std::to_string(upper));
        // Every pass uses the same name, so the later exports must succeed over the movie left by
        // the one before.
        const auto target = out / "Range.mp4";
        ExportControl control;
        const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::pair{lower, upper}}, control);
        ASSERT_TRUE(outcome.succeeded()) << outcome.status();
        const test::ProbedMovie movie = test::probeMovie(target);
        EXPECT_EQ(movie.pictures.size(), static_cast<std::size_t>(std::lround(length * 30)));
        ASSERT_FALSE(movie.pictures.empty());
        EXPECT_EQ(test::frameNumber(movie.pictures[0].rgb), first);
    }
}

TEST_F(ExportTimingTest, ATakeCutShortExportsWhatIsThere)
{
    test::TempDir dir;
    const RecordingProject project{dir / "Killed.quellcast"};
    std::filesystem::create_directories(project.folder);
    const auto size = std::filesystem::file_size(project_.screenURL());
    std::filesystem::copy_file(project_.screenURL(), project.screenURL());
    // Cuts the copy, not the fixture's own recording, to 60% of its bytes. Multiplying before
    // dividing keeps the integer arithmetic from rounding 6 / 10 down to zero.
    std::filesystem::resize_file(project.screenURL(), size * 6 / 10);
    std::filesystem::copy_file(project_.url(RecordingProject::DataFile::cursor), project.url(RecordingProject::DataFile::cursor));

    const PlaybackBuilder builder(snapshot(plainEdits(), project));
    const auto target = dir / "Killed.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();
    const test::ProbedMovie movie = test::probeMovie(target);
    // Over half a second must survive, yet fewer than the 90 pictures of the full take.
    ASSERT_GT(movie.pictures.size(), 15u);
    EXPECT_LT(movie.pictures.size(), 90u);
    // The last picture is a whole one from the end of what was kept.
    const int last = test::frameNumber(movie.pictures.back().rgb);
    // Nothing is edited, so picture numbers run from 0: a movie of 50 pictures should end on 49,
    // give or take one.
    EXPECT_NEAR(last, static_cast<int>(movie.pictures.size()) - 1, 1);
}

} // namespace
} // namespace qc::media
