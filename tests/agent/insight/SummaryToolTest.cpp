// get_summary through the real server, on a take whose picture, sound, pointer and edits are
// known.
#include "agent/client/ServerProcess.h"
#include "agent/insight/InsightTakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;

// Clicks at 2.5 s, 3.0 s (carried to 3.6 s: a drag), 5.0 s and a right click at 5.5 s; typing
// from 4.0 to 4.4 s (two letters, a delete, a letter, Enter) and a lone Enter at 7.5 s; the
// pointer rests except from 6.0 to 6.5 s, when it is off the right edge.
CursorTrack summaryTrack()
{
    CursorTrack track;
    for (int i = 0; i <= 80; ++i) {
        const double t = i / 10.0;
        const double x = t < 5.95 ? 0.5 : t < 6.55 ? 1.2 : 0.6;
        track.samples.push_back({t, x, 0.5, 0});
    }
    track.clicks = {{2.5, 0.3, 0.4, 0}, {3.0, 0.2, 0.2, 0}, {5.0, 0.7, 0.7, 0}, {5.5, 0.7, 0.7, 1}};
    track.releases = std::vector<ClickEvent>{{2.55, 0.3, 0.4, 0}, {3.6, 0.5, 0.5, 0}, {5.05, 0.7, 0.7, 0},
                                             {5.55, 0.7, 0.7, 1}};
    track.keys = std::vector<double>{4.0, 4.1, 4.2, 4.3, 4.4, 7.5};
    track.keyKinds = std::vector<std::int64_t>{0, 0, 1, 0, 4, 4};
    track.apps = std::vector<AppSwitch>{{0, "Files", std::nullopt}};
    return track;
}

// One cut from 6.0 to 6.5 s: the edited video is 7.5 s long.
constexpr const char* cutEdits =
    R"({"cuts": [{"id": "6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B", "start": 6, "end": 6.5, "transition": "hard_cut"}]})";

json summaryOf(ServerProcess& server, const std::string& id)
{
    server.call(1, "get_summary", {{"id", id}});
    const json response = server.awaitResponse(1);
    EXPECT_FALSE(isToolError(response)) << response.dump();
    return json::parse(firstText(response));
}

std::vector<std::string> whats(const json& events)
{
    std::vector<std::string> names;
    for (const json& event : events)
        names.push_back(event["what"].get<std::string>() + "@" + event["t"].dump());
    return names;
}

TEST(SummaryTool, TellsTheStoryOfTheTake)
{
    AgentHome home;
    ASSERT_TRUE(makeColourTake(home.recordingsFolder(), "Story", summaryTrack(), cutEdits));
    ServerProcess server(home.environment());
    const json summary = summaryOf(server, "Story");

    EXPECT_EQ(summary["id"], "Story");
    EXPECT_EQ(summary["length"], json::parse(R"({"recording": 8, "edited": 7.5})"));
    EXPECT_EQ(whats(summary["events"]),
              (std::vector<std::string>{"app@0", "click@2.5", "click@3", "drag@3", "typing@4", "click@5",
                                        "right click@5.5", "enter@7.5"}));
    const json& events = summary["events"];
    EXPECT_EQ(events[3], json::parse(R"({"t": 3, "out": 3, "what": "drag", "from": [0.2, 0.2], "to": [0.5, 0.5],
                                         "end": 3.6, "out_end": 3.6})"));
    EXPECT_EQ(events[4], json::parse(R"({"t": 4, "out": 4, "what": "typing", "end": 4.4, "out_end": 4.4, "keys": 5,
                                         "backspaces": 1, "typos": 1, "ends_with_enter": true})"));
    EXPECT_EQ(events[7], json::parse(R"({"t": 7.5, "out": 7, "what": "enter"})"));
    // Only the click at 5 s has neither typing nor a screen change after it and another click
    // within 3 s; the one at 2.5 s is followed by the change at 3.5 s, the one at 3 s by typing,
    // and a right click is never a stray.
    for (std::size_t i : {1u, 2u, 6u})
        EXPECT_FALSE(events[i].contains("probably_stray")) << events[i].dump();
    EXPECT_EQ(events[5]["probably_stray"], true);
    EXPECT_EQ(summary["note_hits"], "This recording is older than click targets: what each click hit isn't known.");

    EXPECT_EQ(summary["quiet"], json::parse(R"([{"t": 0, "out": 0, "end": 2.5, "out_end": 2.5}])"));
    // The picture changes between 1.5 and 2 s and between 3.5 and 4 s.
    EXPECT_EQ(summary["screen_changes"], json::parse(R"([{"t": 1.5, "out": 1.5, "end": 2, "out_end": 2},
                                                          {"t": 3.5, "out": 3.5, "end": 4, "out_end": 4}])"));
    // The pointer is off screen from 6.0 s (inside the cut: no edited time) to the sample after.
    EXPECT_EQ(summary["cursor_off_screen"], json::parse(R"([{"t": 6, "out": null, "end": 6.6, "out_end": 6.1}])"));
    // The microphone's tone from 1 to 3 s (the encoder's lead-in may move the edges a little).
    ASSERT_EQ(summary["speech"].size(), 1u) << summary["speech"].dump();
    EXPECT_NEAR(summary["speech"][0]["t"].get<double>(), 1.0, 0.15);
    EXPECT_NEAR(summary["speech"][0]["end"].get<double>(), 3.0, 0.15);
    EXPECT_TRUE(summary.contains("narration"));
    EXPECT_FALSE(summary.contains("talking_without_action")) << "no webcam";

    const json& cut = summary["edits"]["cuts"][0];
    EXPECT_EQ(cut["start"], 6);
    EXPECT_EQ(cut["out_start"], 6);
    EXPECT_EQ(cut["out_end"], 6);
    EXPECT_EQ(cut["transition"], "hard_cut");
    EXPECT_EQ(cut["cut_id"], "6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B");
    EXPECT_EQ(summary["edits"]["cursor_polished"], false);

    // The cut leaves 1.5 s of the 2 s pause after the right click: settled, so it goes last.
    const json& choices = summary["choices"];
    std::vector<std::string> topics;
    for (const json& choice : choices)
        topics.push_back(choice["topic"]);
    EXPECT_EQ(topics, (std::vector<std::string>{"opening", "ending", "zoom", "pauses"}));
    EXPECT_EQ(choices[0]["question"],
              "The first action is at 2.5 s (0 clicks/keys before it). Open on the whole screen, then zoom into the "
              "action? Or start right at the action, already zoomed in? Keep or trim what comes before?");
    EXPECT_EQ(choices[1]["question"], "The last action is at 7.5 s of 8.0 s. End zoomed in on the result, or zoom out "
                                      "to the whole screen? Hold how long on the result?");
    EXPECT_EQ(choices[1]["default"], "Hold ~1.5 s on the result, zoomed in, and trim before the cursor leaves.");
    EXPECT_EQ(choices[3]["question"],
              "Stretches with no clicks or keys: 5.5\u20137.5 s (2.0 s, the cursor moving or scrolling). Keep a short "
              "beat (how long), cut them, or (when something is shown, like a scroll) speed them up by cutting part?");
    EXPECT_EQ(choices[3]["default"], "Keep ~1 s after typing finishes (a beat to read), cut the rest, but never "
                                     "mid-sentence: there's narration.");
    EXPECT_EQ(choices[3]["settled"], "Cut down to a short beat.");
    EXPECT_EQ(choices[3]["open"], false);
    EXPECT_EQ(choices[2]["open"], true);
}

TEST(SummaryTool, SpeechFromTheMicrophoneTrackTheRecordNames)
{
    struct Case {
        std::vector<std::string> tracks;
        const char* key;      // present
        const char* missing;  // absent
    };
    // A track the movie doesn't have is a failure to read, not silence: only "speech" goes, with
    // a note saying why.
    const std::vector<Case> cases{
        {{"system"}, "speech", "speech_note"},
        {{"system", "other", "mic"}, "speech_note", "speech"},
    };
    AgentHome home;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CursorTrack track = summaryTrack();
        track.audioTracks = cases[i].tracks;
        ASSERT_TRUE(makeColourTake(home.recordingsFolder(), "Sound" + std::to_string(i), track));
    }
    ServerProcess server(home.environment());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const json summary = summaryOf(server, "Sound" + std::to_string(i));
        EXPECT_TRUE(summary.contains(cases[i].key)) << i;
        EXPECT_FALSE(summary.contains(cases[i].missing)) << i;
        EXPECT_FALSE(summary.contains("narration")) << i;
        EXPECT_EQ(summary["events"].size(), 8u) << "the rest of the summary stands";
        EXPECT_FALSE(summary.contains("edits")) << "never opened in the editor";
        for (const json& choice : summary["choices"])
            EXPECT_FALSE(choice.contains("open")) << "without edits nothing is settled";
    }
    EXPECT_EQ(summaryOf(server, "Sound0")["speech"], "no microphone");
}

// A 12 s take with a webcam and talk from 0.5 to 11.5 s: one click on a button at 2.5 s (its
// target recorded), and the pointer circling twice round the middle from 8 to 10 s while the
// narration says "um, this button", corrected to "this menu".
TEST(SummaryTool, TargetsCirclesAndTalkWithNothingOnScreen)
{
    CursorTrack track;
    for (int i = 0; i <= 12 * 60; ++i) {
        const double t = i / 60.0;
        double x = 0.5;
        double y = 0.5;
        if (t >= 8 && t <= 10) {
            const double turn = (t - 8) * 2 * M_PI; // one turn a second
            x = 0.5 + 0.1 * std::cos(turn);
            y = 0.5 + 0.1 * 320.0 / 180.0 * std::sin(turn);
        }
        track.samples.push_back({t, x, y, 0});
    }
    track.clicks = {{2.5, 0.3, 0.4, 0}};
    track.releases = std::vector<ClickEvent>{{2.55, 0.3, 0.4, 0}};
    ClickTarget button;
    button.t = 2.52;
    button.role = "AXButton";
    button.x = 0.25;
    button.y = 0.35;
    button.w = 0.1;
    button.h = 0.1;
    track.clickTargets = std::vector<ClickTarget>{button};

    AgentHome home;
    auto take = makeColourTake(home.recordingsFolder(), "Talk", track,
                               R"({"captions": {"fixes": [{"start": 8.5, "end": 9.0, "text": "menu."}]}})", 12,
                               Tone{0.5, 11});
    ASSERT_TRUE(take) << take.error();
    std::ofstream(take->cameraURL()) << "webcam";
    std::ofstream(take->url(RecordingProject::DataFile::transcript)) << json{
        {"version", 9}, {"language", "en"},
        {"segments", {{{"start", 7.9}, {"end", 9.0}, {"text", "Um, this button."},
                       {"words", {{{"text", "Um,"}, {"start", 7.9}, {"end", 8.1}},
                                  {{"text", "this"}, {"start", 8.2}, {"end", 8.5}},
                                  {{"text", "button."}, {"start", 8.5}, {"end", 9.0}}}}}}}}.dump();

    ServerProcess server(home.environment());
    const json summary = summaryOf(server, "Talk");
    ASSERT_EQ(summary["events"].size(), 2u) << summary["events"].dump();
    const json& click = summary["events"][0];
    EXPECT_EQ(click["what"], "click");
    EXPECT_EQ(click["hit"], "button");
    EXPECT_EQ(click["hit_frame"], json::parse("[0.25, 0.35, 0.1, 0.1]"));
    EXPECT_FALSE(click.contains("probably_stray")) << "takes with click targets are not guessed at";
    EXPECT_FALSE(summary.contains("note_hits"));

    const json& circle = summary["events"][1];
    EXPECT_EQ(circle["what"], "circle");
    // The gesture may take in the rest just before the first turn.
    EXPECT_NEAR(circle["t"].get<double>(), 8, 0.4);
    EXPECT_NEAR(circle["around"][0].get<double>(), 0.5, 0.02);
    EXPECT_NEAR(circle["around"][1].get<double>(), 0.5, 0.02);
    EXPECT_NEAR(circle["radius"].get<double>(), 0.1, 0.02);
    EXPECT_EQ(circle["said"], "this menu.") << "the corrected words, without the filler";

    // The talk is broken by the screen changes (1.5-2, 3.5-4 s) and the click (1.7-3.3 s): only
    // what follows 4 s is long enough to list.
    ASSERT_EQ(summary["talking_without_action"].size(), 1u) << summary.dump(2);
    EXPECT_EQ(summary["talking_without_action"][0]["t"], 4);
    EXPECT_NEAR(summary["talking_without_action"][0]["end"].get<double>(), 11.5, 0.15);
    const json& webcam = summary["choices"].back();
    EXPECT_EQ(webcam["topic"], "webcam");
    EXPECT_TRUE(webcam["question"].get<std::string>().starts_with(
        "You talk with nothing happening on screen at 4.0\u201311."))
        << webcam["question"];
}

} // namespace
} // namespace qc::test
