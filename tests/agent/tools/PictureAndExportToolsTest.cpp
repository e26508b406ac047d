// The argument rules of the frame, contact sheet and clip tools and the working marker, through
// the real server.
#include "agent/client/ServerProcess.h"
#include "agent/tools/ToolTakes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// "Raw" has never been opened in the editor, while "Cut" has edits that take one second out. The
// tools that draw the edited video refuse the first, so their other rules are tried on the second.
class PictureAndExportTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeToolTake(home.recordingsFolder(), "Raw", 160, 90, false));
        auto cut = makeToolTake(home.recordingsFolder(), "Cut", 160, 90, true);
        ASSERT_TRUE(cut);
        cutFolder = cut->folder;
    }

    struct Case {
        std::string tool;
        json arguments;
        std::string answer; // the whole error, or a part of it
    };

    // Runs every case against one server, numbering the calls from 1, and expects an error each
    // time. The checks don't stop the test, so one wrong answer still lets the remaining cases
    // run, and each failure prints its tool and arguments.
    void expectAnswers(const std::vector<Case>& cases)
    {
        ServerProcess server(home.environment());
        int id = 0;
        for (const Case& c : cases) {
            server.call(++id, c.tool, c.arguments);
            const json response = server.awaitResponse(id);
            EXPECT_TRUE(isToolError(response)) << c.tool << " " << c.arguments.dump();
            EXPECT_NE(firstText(response).find(c.answer), std::string::npos)
                << c.tool << " " << c.arguments.dump() << ": " << firstText(response);
        }
    }

    AgentHome home;
    fs::path cutFolder;
};

TEST_F(PictureAndExportTools, FramesCheckTheirArgumentsInOrder)
{
    // A single string among the times spoils the whole list instead of being skipped. For the
    // contact sheet a start of 5 s without an end is refused because the take ends at 4 s, before
    // that start.
    expectAnswers({
        // A bad id is told before anything else, even without times.
        {"get_frames", {{"id", "Nope"}}, "No recording \u201CNope\u201D."},
        {"get_frames", {{"id", "Raw"}}, "Give at least one time."},
        {"get_frames", {{"id", "Raw"}, {"times", json::array()}}, "Give at least one time."},
        {"get_frames", {{"id", "Raw"}, {"times", {1, "2"}}}, "Give at least one time."},
        {"get_frames", {{"id", "Raw"}, {"times", {1}}, {"max_width", 0}}, "max_width must be a positive number of pixels."},
        {"get_frames", {{"id", "Raw"}, {"times", {1}}, {"max_width", -5}}, "max_width must be a positive number of pixels."},
        {"get_frames", {{"id", "Raw"}, {"times", {1}}, {"timebase", "edited"}},
         "timebase is source (recording seconds) or output (the edited video's time, as on the timeline)."},
        {"get_contact_sheet", {{"id", "Raw"}, {"start", 10}, {"end", 10}}, "end must be after start."},
        {"get_contact_sheet", {{"id", "Raw"}, {"start", 5}}, "end must be after start."},
        {"get_edited_frames", {{"id", "Raw"}, {"times", {1}}},
         "Open this recording in Quellcast once first (that sets up its automatic zooms)."},
        {"get_edited_frames", {{"id", "Cut"}, {"times", json::array()}}, "Give times, or start and end for a contact sheet."},
        {"get_edited_frames", {{"id", "Cut"}, {"start", 2}, {"end", 1}}, "end must be after start."},
        {"get_edited_frames", {{"id", "Cut"}, {"times", {1}}, {"max_width", -1}}, "max_width must be a positive number of pixels."},
    });
}

TEST_F(PictureAndExportTools, ClipsCheckTheirRangeInEditedTime)
{
    const fs::path existing = home.home() / "clip.mp4";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // server looks at the path.
    std::ofstream(existing) << "keep me";
    // A span of 0.04 s counts as empty and gets the same answer as an end before the start. The 30
    // s limit is on the span asked for: 0 to 30.02 s is refused as too long, not shortened to the
    // 3 s video.
    expectAnswers({
        {"export_clip", {{"id", "Cut"}, {"start", 1}}, "Give start and end."},
        {"export_clip", {{"id", "Cut"}, {"start", 1}, {"end", 1.04}}, "end must be after start."},
        {"export_clip", {{"id", "Cut"}, {"start", 0}, {"end", 30.02}}, "A clip is at most 30 s; use export for the whole video."},
        {"export_clip", {{"id", "Cut"}, {"start", 0}, {"end", 1}, {"format", "gif"}}, "format is mp4, mp4_hevc or prores."},
        {"export_clip", {{"id", "Raw"}, {"start", 0}, {"end", 1}},
         "Open this recording in Quellcast once first (that sets up its automatic zooms)."},
        // The edited video is 3 s long: the cut took one of the four seconds.
        {"export_clip", {{"id", "Cut"}, {"start", 3.5}, {"end", 4}}, "The edited video is 3.00 s long."},
        {"export_clip", {{"id", "Cut"}, {"start", 0}, {"end", 1}, {"path", existing.string()}},
         existing.string() + " already exists. Pass overwrite: true to replace it."},
    });
    // Reads the file back whole, since a refused export must neither empty nor replace it.
    std::ifstream kept(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
}

TEST_F(PictureAndExportTools, MarkerIsGoneWhenTheCallEnds)
{
    const fs::path marker = cutFolder / ".claude-working";
    ServerProcess server(home.environment());
    // The client introduces itself as id 0 and the answer is awaited before any tool is called, so
    // the tool calls can count from 1.
    server.send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
                 {"params", {{"clientInfo", {{"name", "claude-code"}}}}}});
    server.awaitResponse(0);
    int id = 0;
    for (const char* tool : {"get_frames", "get_contact_sheet", "get_edited_frames", "export_clip", "get_recording"}) {
        // One set of arguments serves all five tools, holding both times and a span. The answers
        // aren't looked at, because the marker has to be gone whether a call succeeds or is
        // refused.
        server.call(++id, tool, {{"id", "Cut"}, {"times", {1}}, {"start", 0}, {"end", 1}});
        server.awaitResponse(id);
        // Checked as soon as the answer arrives, so the marker must be removed before the server
        // replies, not some time afterwards.
        EXPECT_FALSE(fs::exists(marker)) << tool;
    }
}

} // namespace
} // namespace qc::test
