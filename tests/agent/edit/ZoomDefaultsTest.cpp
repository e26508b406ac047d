// The defaults add_zoom reads from the take's pictures (whether it shows a window, and how deep
// its outline is), through the real server on pipes: decoded for the call, or taken from the
// small pictures the server keeps of the take once it has read it. Both read the same.
#include "EditTakes.h"
#include "agent/insight/InsightTakes.h"
#include "model/pointer/CursorTrack.h"

#include <gtest/gtest.h>

namespace qc::test {
namespace {

// A take of the window movie whose pointer record does not say what was recorded, so that
// the window test looks at the picture; one point a pixel.
RecordingProject windowTake(const AgentHome& home)
{
    auto take = makeEditTake(home, smallSpec("Window", 8));
    EXPECT_TRUE(writeWindowMovie(take.screenURL()));
    const auto file = take.url(RecordingProject::DataFile::cursor);
    auto track = CursorTrack::read(file);
    EXPECT_TRUE(track);
    if (track) {
        track->captureMode.reset();
        track->screenWidth = 320;
        track->screenHeight = 180;
        EXPECT_TRUE(track->write(file));
    }
    return take;
}

TEST(ZoomDefaults, TheWindowAndItsOutlineReadTheSameFromKeptPicturesAsDecoded)
{
    for (const bool readFirst : {false, true}) {
        AgentHome home;
        windowTake(home);
        ServerProcess server(home.environment());
        if (readFirst)
            ASSERT_FALSE(callTool(server, "get_activity", {{"id", "Window"}}).failed);
        // The deepest corner's outline is 7 pixels: the first bright run starts there, plus
        // the 2-pixel margin, rounded up to a half point and half a point more.
        const Reply added = callTool(server, "add_zoom", {{"id", "Window"}, {"start", 2}, {"end", 4}});
        EXPECT_EQ(added.text.rfind("Added zoom block ", 0), 0u) << added.text;
        EXPECT_NE(added.text.find(": 2.00\u20134.00 s, 2.0\u00d7, auto, edges backdrop (trim 9.5 pt)."), std::string::npos)
            << (readFirst ? "after get_activity: " : "decoded: ") << added.text;
        // Where the screen is black at 0.1, 0.5 and 0.9 of the block, no outline ends within
        // the depth walked: its 30 pixels less 2, plus the margin.
        const Reply dark = callTool(server, "add_zoom", {{"id", "Window"}, {"start", 5}, {"end", 5.9}});
        EXPECT_NE(dark.text.find(": 5.00\u20135.90 s, 2.0\u00d7, auto, edges backdrop (trim 30.0 pt)."), std::string::npos)
            << (readFirst ? "after get_activity: " : "decoded: ") << dark.text;
    }
}

} // namespace
} // namespace qc::test
