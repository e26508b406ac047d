/*
 * Checks how times are converted between a recording and its edited video, which of the two a
 * tool's arguments mean, and when a movie's length is read afresh. Small takes are written into a
 * temporary folder, and TimelineClock::make turns a project and the JSON arguments into a clock or
 * an error. outputTimes takes the same arguments but assumes output time when no timebase is
 * given, where make assumes the recording's.
 */
#include "agent/timeline/TimelineClock.h"
#include "fixtures/FixturePackage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qc::agent {
namespace {

using json = nlohmann::json;

class TimelineClockTest : public ::testing::Test {
protected:
    // Takes the text of the edits as it is, even when it is not valid JSON; std::nullopt stands
    // for a take without edits. The length is left at the fixture's default, which the tests
    // expect to be 4 s.
    RecordingProject make(const std::string& name, std::optional<std::string> edits)
    {
        fixtures::FixtureSpec spec;
        spec.name = name;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 10;
        spec.editsText = std::move(edits);
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return *made;
    }

    // Sets the movie's length instead, for takes that must be told apart by it.
    RecordingProject make(const std::string& name, double seconds)
    {
        fixtures::FixtureSpec spec;
        spec.name = name;
        spec.duration = seconds;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 10;
        spec.systemSound = false;
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return *made;
    }

    test::TempDir dir;
};

// With 1...2 s cut out of 4 s, times after the cut move by one second: 3 in the recording is 2 in
// the output, and 2.5 in the output is 3.5 in the recording. Times before the cut stay equal.
TEST_F(TimelineClockTest, ConvertsBothWaysAcrossACut)
{
    const auto project = make("Cut", R"({"cuts": [{"id": "6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B", "start": 1, "end": 2, "transition": "hard"}]})");
    auto clock = TimelineClock::make(project, json::object());
    ASSERT_TRUE(clock) << clock.error().message;
    EXPECT_FALSE(clock->isOutput);
    EXPECT_NEAR(clock->duration, 4, 0.05) << "the recording's length, whatever the edits cut";
    EXPECT_NEAR(clock->map.outputDuration(), 3, 0.05);
    EXPECT_NEAR(clock->map.output(3), 2, 1e-6);
    EXPECT_NEAR(clock->map.source(2.5), 3.5, 1e-6);
    EXPECT_NEAR(clock->map.output(0.5), 0.5, 1e-6);

    // Output times stay; recording times are converted.
    auto asOutput = outputTimes({0.5, 2.5}, project, json::object());
    ASSERT_TRUE(asOutput);
    EXPECT_TRUE(asOutput->clock.isOutput);
    EXPECT_EQ(asOutput->times, (std::vector<double>{0.5, 2.5}));
    // The word is accepted in mixed case, and 3.5 s of the recording becomes 2.5 s of the output.
    auto fromSource = outputTimes({0.5, 3.5}, project, {{"timebase", "Source"}});
    ASSERT_TRUE(fromSource);
    EXPECT_NEAR(fromSource->times[1], 2.5, 1e-6);
}

TEST_F(TimelineClockTest, ReadsTheTimebaseArgument)
{
    const auto project = make("Plain", std::nullopt);
    struct Case {
        json arguments;
        bool output;
    };
    // A timebase that is not a string counts as source, whereas a string that is neither word is
    // an error, as checked below.
    for (const Case& c : {Case{json::object(), false}, Case{{{"timebase", "OUTPUT"}}, true},
                          Case{{{"timebase", "Output"}}, true}, Case{{{"timebase", 1}}, false}}) {
        auto clock = TimelineClock::make(project, c.arguments);
        ASSERT_TRUE(clock) << c.arguments.dump();
        EXPECT_EQ(clock->isOutput, c.output) << c.arguments.dump();
        EXPECT_NEAR(clock->map.outputDuration(), 4, 0.05) << "no edits: output time is recording time";
    }
    // A key present with another type falls back to source also where output is the default.
    auto numbered = outputTimes({1}, project, {{"timebase", 1}});
    ASSERT_TRUE(numbered);
    EXPECT_FALSE(numbered->clock.isOutput);

    // The project does not exist, so getting the timebase message proves that the arguments are
    // checked first.
    auto bad = TimelineClock::make(RecordingProject{dir.path() / "missing"}, {{"timebase", "edited"}});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, TimelineClock::badTimebase) << "told before any file is read";
}

// The movie's length is kept between questions; a movie written again in place, replaced by
// another file or taken away is read again.
TEST_F(TimelineClockTest, AChangedMovieIsReadAgain)
{
    namespace fs = std::filesystem;
    const auto project = make("Take", 4.0);
    const auto two = make("Two", 2.0).screenURL();
    const auto three = make("Three", 3.0).screenURL();
    // Makes a new clock for each question. A failure becomes -1, which no expected length comes
    // near, so the check fails without touching an empty clock.
    const auto duration = [&] {
        auto clock = TimelineClock::make(project, json::object());
        return clock ? clock->duration : -1.0;
    };
    EXPECT_NEAR(duration(), 4, 0.05);
    EXPECT_NEAR(duration(), 4, 0.05) << "asked again";

    // The path stays the same while the content changes, so a length kept by path alone would
    // still answer 4.
    fs::copy_file(two, project.screenURL(), fs::copy_options::overwrite_existing);
    EXPECT_NEAR(duration(), 2, 0.05) << "written again in place";

    fs::copy_file(three, dir.path() / "new.mov");
    // The rename puts a different file under the old name, where the step before wrote into the
    // one already there.
    fs::rename(dir.path() / "new.mov", project.screenURL());
    EXPECT_NEAR(duration(), 3, 0.05) << "replaced by another file";

    fs::remove(project.screenURL());
    // A length kept from before must not answer for a file that is gone.
    EXPECT_FALSE(TimelineClock::make(project, json::object())) << "taken away";
    fs::copy_file(two, project.screenURL());
    EXPECT_NEAR(duration(), 2, 0.05) << "put back";
}

// Edits that cannot be read are an error and are not treated like missing edits, which would give
// wrong output times.
TEST_F(TimelineClockTest, DamagedEditsFailTheClock)
{
    const auto project = make("Damaged", "{broken");
    EXPECT_FALSE(TimelineClock::make(project, json::object()));
}

} // namespace
} // namespace qc::agent
