/*
 * Checks that a WorkingMarker keeps a small JSON file in a recording's folder for as long as the
 * object lives. The fixture lays out a temporary recording folder; the tests construct markers
 * with a tool name, call arguments and an optional agent name, then read the file back or look for
 * its absence. Block scopes decide when a marker ends, so the checks on removal stand after the
 * closing brace.
 */
#include "agent/marker/WorkingMarker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace qc::agent {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

class WorkingMarkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder);
        std::ofstream(folder / "screen.mov") << "";
        std::ofstream(folder / "cursor.cast") << "{}";
    }

    json arguments() const { return {{"id", folder.string()}}; }
    fs::path markerFile() const { return folder / ".claude-working"; }

    json markerContent() const
    {
        std::ifstream file(markerFile());
        // Parsing without exceptions turns a missing or broken file into a discarded value, which
        // equals no expected object, so the comparison fails instead of throwing.
        return json::parse(file, nullptr, false);
    }

    test::TempDir dir;
    // Initialized from dir, so it has to stay declared after it.
    fs::path folder = dir.path() / "Demo.quellcast";
};

TEST_F(WorkingMarkerTest, WrittenForLabelledToolsAndRemovedAfter)
{
    {
        const WorkingMarker marker("get_frames", arguments(), std::string("Claude"));
        ASSERT_TRUE(marker.file());
        EXPECT_EQ(*marker.file(), markerFile());
        EXPECT_EQ(markerContent(), json({{"label", "Looking at the recording"}, {"tool", "get_frames"}, {"agent", "Claude"}}));
    }
    EXPECT_FALSE(fs::exists(markerFile()));
    {
        const WorkingMarker marker("fix_transcript", arguments(), std::nullopt);
        EXPECT_EQ(markerContent(), json({{"label", "Fixing the transcript"}, {"tool", "fix_transcript"}}));
    }
    EXPECT_FALSE(fs::exists(markerFile()));
}

TEST_F(WorkingMarkerTest, NoMarkerWithoutLabelRecordingOrWritableFolder)
{
    EXPECT_FALSE(WorkingMarker("get_recording", arguments(), std::nullopt).file());
    EXPECT_FALSE(WorkingMarker("add_zoom", {{"id", (dir.path() / "Nothing.quellcast").string()}}, std::nullopt).file());
    EXPECT_FALSE(WorkingMarker("add_zoom", json::object(), std::nullopt).file());
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) // root writes anywhere
        EXPECT_FALSE(WorkingMarker("add_zoom", arguments(), std::nullopt).file());
    // The folder's files cannot be deleted while it lacks write permission. The check above is an
    // EXPECT, so this line is reached even when that check fails.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(markerFile()));
}

TEST_F(WorkingMarkerTest, StaysFreshWhileALongCallRuns)
{
    const WorkingMarker marker("export", arguments(), std::nullopt, std::chrono::milliseconds(20));
    ASSERT_TRUE(marker.file());
    // As if the call had run for five minutes; the renewal brings the time back to now.
    const auto stale = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(markerFile(), stale);
    // A marker that is never renewed ends the loop after 30 seconds and fails the check below
    // instead of hanging. That check allows a minute of slack: the new time must be later than
    // four minutes past the stale one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::last_write_time(markerFile()) == stale && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GT(fs::last_write_time(markerFile()), stale + std::chrono::minutes(4));
}

} // namespace
} // namespace qc::agent
