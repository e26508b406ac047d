// get_motion: the sampling and answers through the server, and the notes on made-up samples.
#include "agent/client/ServerProcess.h"
#include "agent/tools/MotionReport.h"
#include "agent/tools/ToolTakes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qc::test {
namespace {

using json = nlohmann::json;

// Splits a table answer into its lines so that a test can count and index them. std::getline adds
// no empty entry for a newline at the very end, so the counts below are counts of printed lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Three takes cover the states get_motion tells apart: "Raw" has an edits document that changes
// nothing, "Fresh" has never been opened and is refused, and "Cut" lacks one second in its edited
// video.
class MotionTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opened once, so it has its edits, but nothing is edited.
        fixtures::FixtureSpec spec;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 10;
        spec.name = "Raw";
        // An empty document is enough to count as opened. Without it "Raw" would be refused as
        // "Fresh" is.
        spec.editsText = "{}";
        ASSERT_TRUE(fixtures::makeFixturePackage(home.recordingsFolder(), spec));
        ASSERT_TRUE(makeToolTake(home.recordingsFolder(), "Fresh", 160, 90, false));
        ASSERT_TRUE(makeToolTake(home.recordingsFolder(), "Cut", 160, 90, true));
    }

    // Sends one get_motion call and waits for the response with the same id. The id is raised
    // before each call, so several calls to one server within a test never share one.
    json answer(ServerProcess& server, const json& arguments)
    {
        server.call(++id, "get_motion", arguments);
        return server.awaitResponse(id);
    }

    AgentHome home;
    int id = 0;
};

TEST_F(MotionTool, SamplesTheEditedVideoAsATableOrJson)
{
    ServerProcess server(home.environment());
    // The whole 4 s video every 0.5 s: 0 … 3.5.
    const json whole = answer(server, {{"id", "Raw"}});
    ASSERT_FALSE(isToolError(whole)) << whole.dump();
    const auto table = lines(firstText(whole));
    // One note, a heading, the column names and eight rows. A row at 4.0 s, the video's very end,
    // would make it twelve.
    ASSERT_EQ(table.size(), 11u) << firstText(whole);
    EXPECT_EQ(table[0], "The shown cursor stays in the frame throughout.");
    EXPECT_TRUE(table[1].starts_with("Camera and cursor every 0.500 s of the edited video")) << table[1];
    EXPECT_EQ(table[2], "out\tt\tcam_x\tcam_y\tzoom\tpage_x\tpage_y\tscreen_x\tscreen_y\tvisible");
    EXPECT_TRUE(table[3].starts_with("0.000\t0.000\t0.500\t0.500\t1.000\t")) << table[3];
    // The rows begin at index 3, so index 10 is the eighth row: 7 × 0.5 = 3.5 s.
    EXPECT_TRUE(table[10].starts_with("3.500\t3.500\t")) << table[10];

    // With the second 1…2 cut, output 1.5 s shows recording 2.5 s; a named span steps by 0.1 s.
    const json cut = answer(server, {{"id", "Cut"}, {"start", 1.5}, {"end", 1.7}, {"format", "Json"}});
    ASSERT_FALSE(isToolError(cut)) << cut.dump();
    const json parsed = json::parse(firstText(cut));
    // Both ends of a named span are sampled: 1.5, 1.6 and 1.7 s. The call also spells the format
    // "Json", so its case must not matter.
    ASSERT_EQ(parsed["samples"].size(), 3u) << parsed.dump();
    EXPECT_EQ(parsed["samples"][0]["out"], 1.5);
    EXPECT_EQ(parsed["samples"][0]["t"], 2.5);
    EXPECT_EQ(parsed["samples"][0]["camera"]["zoom"], 1);
    EXPECT_EQ(parsed["notes"], json::array({"The shown cursor stays in the frame throughout."}));

    // The step never goes below a 60th of a second.
    const json fine = answer(server, {{"id", "Raw"}, {"start", 0}, {"end", 0.05}, {"step", 0.001}});
    ASSERT_FALSE(isToolError(fine)) << fine.dump();
    // A 60th of a second is 0.01667 s, printed with three decimals as 0.017. The heading gives the
    // step used, not the 0.001 s asked for.
    EXPECT_TRUE(lines(firstText(fine))[1].starts_with("Camera and cursor every 0.017 s")) << firstText(fine);
    EXPECT_EQ(lines(firstText(fine)).size(), 3u + 4u) << "0, 1/60, 2/60 and 3/60 s";

    struct Refusal {
        json arguments;
        std::string text;
    };
    // The limits are in edited time: 3.5 s lies within the 4 s take of "Cut" but past its 3 s
    // edited video. Each text is the beginning of the answer, so what follows it may change
    // freely.
    for (const Refusal& r : std::vector<Refusal>{
             {{{"id", "Raw"}, {"start", 2}, {"end", 2}}, "end must be after start."},
             {{{"id", "Raw"}, {"start", 5}}, "The edited video is 4.00 s long."},
             {{{"id", "Cut"}, {"start", 3.5}}, "The edited video is 3.00 s long."},
             {{{"id", "Raw"}, {"timebase", "frames"}}, "timebase is source"},
             {{{"id", "Fresh"}}, "Open this recording in Quellcast once first"},
         }) {
        const json refused = answer(server, r.arguments);
        ASSERT_TRUE(isToolError(refused)) << r.arguments.dump() << refused.dump();
        EXPECT_TRUE(firstText(refused).starts_with(r.text)) << firstText(refused);
    }
}

TEST_F(MotionTool, AWebcamBubbleOverThePointerIsNamedButAFullScreenWebcamIsNot)
{
    // The pointer circles the picture's middle and passes the bottom right corner early on.
    struct Case {
        std::string name;
        std::string edits;
        bool covers;
    };
    const std::vector<Case> cases{
        {"Bubble", R"({"camera": {"size": 0.5}})", true},
        // Full screen, the webcam is the picture: there is no other corner to move it to.
        {"Full", R"({"camera": {"fullscreen": true}})", false},
    };
    for (const Case& c : cases) {
        fixtures::FixtureSpec spec;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 10;
        spec.name = c.name;
        spec.webcam = std::pair{160, 90};
        spec.editsText = c.edits;
        ASSERT_TRUE(fixtures::makeFixturePackage(home.recordingsFolder(), spec));
    }
    ServerProcess server(home.environment());
    for (const Case& c : cases) {
        const json reply = answer(server, {{"id", c.name}, {"format", "json"}});
        ASSERT_FALSE(isToolError(reply)) << reply.dump();
        const json notes = json::parse(firstText(reply))["notes"];
        // The notes also tell whether the cursor stays in the frame, so the webcam note is looked
        // for among them rather than at a fixed place.
        const bool named = std::any_of(notes.begin(), notes.end(), [](const json& note) {
            return note.get<std::string>().starts_with("The webcam picture covers the cursor ");
        });
        EXPECT_EQ(named, c.covers) << c.name << ": " << notes.dump();
    }

    // Without a webcam nothing covers it.
    const json plain = answer(server, {{"id", "Raw"}, {"format", "json"}});
    EXPECT_EQ(json::parse(firstText(plain))["notes"].size(), 1u) << firstText(plain);
}

// Builds a sample without a cut, its output and source times being equal. The pointer's height
// stays at 0.5, so screenX alone decides whether it is in the frame, which spans 0 to 1. With the
// defaults the pointer is shown and the camera is unzoomed in the middle.
editor::MotionSample sample(double out, double screenX, double visible = 1, double zoom = 1, double camX = 0.5,
                            double camY = 0.5)
{
    editor::MotionSample s;
    s.output = out;
    s.source = out;
    s.screen = {screenX, 0.5};
    s.visible = visible;
    s.camera.scale = zoom;
    s.camera.center = {camX, camY};
    return s;
}

TEST(MotionNotes, NameTheStretchesWorthFixing)
{
    using Samples = std::vector<editor::MotionSample>;
    struct Case {
        const char* what;
        Samples samples;
        std::vector<std::string> notes;
    };
    const std::string inFrame = "The shown cursor stays in the frame throughout.";
    Samples webcamShort{sample(0, 0.5), sample(0.1, 0.5), sample(0.2, 0.5)};
    // The rectangle spans 0.4 to 0.6 both ways and so holds the pointer at 0.5, 0.5. One covered
    // sample runs to the next one, which makes 0.1 s.
    webcamShort[0].webcam = render::RectF{0.4, 0.4, 0.2, 0.2};
    // The fourth sample has no webcam and ends the cover: samples 0, 0.25 and 0.5 are covered, so
    // the run lasts until 0.75 s.
    Samples webcamLong{sample(0, 0.5), sample(0.25, 0.5), sample(0.5, 0.5), sample(0.75, 0.1)};
    for (int i = 0; i < 3; ++i)
        webcamLong[i].webcam = render::RectF{0.4, 0.4, 0.2, 0.2};
    // The hidden pointer has visibility 0.5, so being half faded already silences the note. In the
    // last case the camera does touch the top edge, since half the view's height at zoom 1.2 is
    // 0.5 / 1.2 = 0.417. It is the zoom that keeps the note away.
    const std::vector<Case> cases{
        {"one sample out in the middle runs to the next sample",
         {sample(0, 0.5), sample(0.5, 1.2), sample(1, 0.5)},
         {"The cursor is out of the frame 0.50\u20131.00 s (shown, but the camera isn't on it)."}},
        {"a run at the end ends at the last sample's own time",
         {sample(0, 0.5), sample(0.5, -0.2), sample(1, -0.2)},
         {"The cursor is out of the frame 0.50\u20131.00 s (shown, but the camera isn't on it)."}},
        {"a hidden pointer outside says nothing", {sample(0, 0.5), sample(0.5, 1.5, 0.5)}, {inFrame}},
        {"a webcam cover of 0.1 s is too short", webcamShort, {inFrame}},
        {"a webcam cover of 0.75 s is named",
         webcamLong,
         {inFrame, "The webcam picture covers the cursor 0.00\u20130.75 s: move it to another corner (set_camera), hide "
                   "it there (set_camera_layout), or frame the action away from it."}},
        {"a zoom of exactly 1.2 has no edge", {sample(0, 0.5, 1, 1.2, 0.5, 0.5 / 1.2), sample(1, 0.5, 1, 1.2, 0.5, 0.5 / 1.2)}, {inFrame}},
    };
    // The whole list is compared, so an extra note or another order fails too.
    for (const Case& c : cases)
        EXPECT_EQ(agent::motionNotes(c.samples), c.notes) << c.what;

    // At zoom 2 the camera meets the left edge at x 0.25, then the top edge at y 0.25: the left
    // run ends where the top one starts.
    const Samples edges{sample(0, 0.5, 1, 2, 0.25, 0.5), sample(0.5, 0.5, 1, 2, 0.25, 0.5),
                        sample(1, 0.5, 1, 2, 0.5, 0.251), sample(1.5, 0.5, 1, 2, 0.5, 0.25)};
    // At zoom 2 the view is half the picture, so its centre can go from 0.25 to 0.75. The third
    // sample's 0.251 must already count as the edge, or the top run would start at 1.50 s instead
    // of 1.00 s.
    const auto notes = agent::motionNotes(edges);
    // The note on the cursor comes first, then one note for each edge in order of time.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[1].starts_with("The camera is held at the left edge of the recording 0.00\u20131.00 s,")) << notes[1];
    EXPECT_TRUE(notes[2].starts_with("The camera is held at the top edge of the recording 1.00\u20131.50 s,")) << notes[2];
}

TEST(MotionNotes, SampleTimesStopAtSixHundred)
{
    // Steps of 0.5 s up to 599.999 s would make 1200 times. The list is cut at 600 and the step is
    // kept, so the last time is 599 × 0.5 = 299.5 s, far short of the end asked for.
    EXPECT_EQ(agent::motionSampleTimes(0, 599.999, 0.5).size(), 600u);
    EXPECT_DOUBLE_EQ(agent::motionSampleTimes(0, 599.999, 0.5).back(), 299.5);
    // An end that falls on a step is itself sampled.
    EXPECT_EQ(agent::motionSampleTimes(0, 1, 0.25), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    // The limit counts from the start given: 5 + 599 × 0.1 = 64.9 s. The comparison allows a few
    // units of rounding, which adding up 0.1 step by step could exceed.
    EXPECT_DOUBLE_EQ(agent::motionSampleTimes(5, 100, 0.1).back(), 5 + 599 * 0.1);
}

} // namespace
} // namespace qc::test
