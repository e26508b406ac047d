// The webcam, canvas, sound, summary and export tools through the real server on pipes: the
// summary's words and numbers, the sentences of refused arguments, what lands in "edits.cast",
// the new background in an edited frame and the exported file read back.
#include "EditTakes.h"
#include "SavedSummary.h"

#include "agent/recordings/MovieProbe.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace qc::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a home of its own with three takes: one with a webcam, one without, and one that
// has no edits file. They are written before a test starts its ServerProcess, and
// home.environment() is what points that server at them.
class SettingsTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto spec = smallSpec("Cam", 3);
        spec.webcam = std::pair{64, 48};
        // Without a third argument the take starts with the edits text "{}", which the tests
        // compare against to show that nothing was saved.
        cam = makeEditTake(home, spec);
        plain = makeEditTake(home, smallSpec("Plain", 3));
        // std::nullopt leaves the edits file out, which is the state the tools answer with "Open
        // this recording in Quellcast once first".
        never = makeEditTake(home, smallSpec("Never", 2), std::nullopt);
    }

    AgentHome home;
    RecordingProject cam;
    RecordingProject plain;
    RecordingProject never;
};

// Checks the reply twice, as raw text and as parsed JSON. Parsing would hide what the text checks
// look for: nlohmann::json sorts the keys by itself, and 0.26 and 0.26000000000000001 parse to the
// same double.
TEST_F(SettingsTools, NewDocumentSummaryReadsTheDefaultsInSortedKeys)
{
    ServerProcess server(home.environment());
    const Reply reply = callTool(server, "get_settings", {{"id", "Plain"}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // The members come in sorted order, and numbers keep two decimals at most.
    const auto camera = reply.text.find("\"camera\"");
    // A name that is absent gives npos, the largest position, so the comparison in which it stands
    // on the left fails.
    EXPECT_LT(camera, reply.text.find("\"canvas\""));
    EXPECT_LT(reply.text.find("\"canvas\""), reply.text.find("\"captions\""));
    EXPECT_LT(reply.text.find("\"captions\""), reply.text.find("\"cursor\""));
    EXPECT_LT(reply.text.find("\"cursor\""), reply.text.find("\"sound\""));
    EXPECT_NE(reply.text.find("\"size\": 0.26"), std::string::npos) << reply.text;
    EXPECT_EQ(reply.text.find("0.26000"), std::string::npos) << reply.text;

    const json s = json::parse(reply.text);
    EXPECT_EQ(s["captions"]["enabled"], false);
    EXPECT_EQ(s["captions"]["preset"], "classic");
    EXPECT_EQ(s["captions"]["language"], "auto (the narration's)");
    EXPECT_EQ(s["captions"]["weight"], "default");
    EXPECT_EQ(s["captions"]["font"], "rounded");
    EXPECT_EQ(s["captions"]["styled_words"], 0);
    EXPECT_EQ(s["cursor"]["path_edited"], false);
    EXPECT_EQ(s["cursor"]["smoothing"], "smooth");
    EXPECT_EQ(s["camera"]["face_x"], "auto");
    EXPECT_EQ(s["camera"]["corner"], "bottom_right");
    // The take has no webcam, yet the summary still carries the camera settings, with one picture
    // section from the start. The tools that change the camera refuse such a take.
    EXPECT_EQ(s["camera"]["layout"], json::parse(R"([{"start": 0.0, "mode": "picture"}])"));
    EXPECT_EQ(s["canvas"]["background"], "violet");
    EXPECT_EQ(s["canvas"]["custom_size"], json::array({1920, 1080}));
    EXPECT_EQ(s["canvas"]["freeze_end"], 0.0);
    EXPECT_EQ(s["sound"]["style"], "recorded");
    EXPECT_EQ(s["sound"]["effects_volume"], 0.6);
    // Reading saves nothing.
    EXPECT_EQ(editsText(plain), "{}");
}

// Writes values straight into the edits file, past the set tools, to check how the summary words
// them when they did not come from a tool call.
TEST_F(SettingsTools, StoredValuesReadInTheToolsWords)
{
    EditDocument document = editsOf(plain);
    document.captions.weight = 7;
    document.captions.fontName = "DejaVu Sans";
    document.captions.maxWords = 5;
    document.canvas.background = CanvasSettings::Background::color;
    document.canvas.color = RGBAColor{0.09, 0.09, 0.11, 1};
    // Stored with four decimals and answered with two, as 0.33.
    document.camera.faceX = 0.3333;
    document.cameraSections = {CameraSection{Uuid::make(), 0, CameraSection::Mode::fullscreen, false},
                               CameraSection{Uuid::make(), 4, CameraSection::Mode::split, true}};
    // A hold at -1 is the one on the end of the video, so freeze_end reads 2.5. The half-second
    // hold at 1 s must not be counted into it.
    document.holds = {FrameHold{Uuid::make(), 1, 0.5}, FrameHold{Uuid::make(), -1, 2.5}};
    // Keyframes that are present but still empty are enough for path_edited to read true.
    document.cursorKeyframes.emplace();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the server is started and can read it.
    std::ofstream(plain.url(RecordingProject::DataFile::edits)) << document.encode().value();

    ServerProcess server(home.environment());
    const Reply reply = callTool(server, "get_settings", {{"id", "Plain"}});
    ASSERT_FALSE(reply.failed) << reply.text;
    const json s = json::parse(reply.text);
    EXPECT_EQ(s["captions"]["weight"], "medium");
    EXPECT_EQ(s["captions"]["font"], "DejaVu Sans");
    // A new document reads "classic" here; with the caption values above changed, the preset reads
    // "custom".
    EXPECT_EQ(s["captions"]["preset"], "custom");
    EXPECT_EQ(s["canvas"]["background"], "#16161C");
    // The channels are cut down to whole numbers, not rounded: 0.09 * 255 = 22.95 gives 22, hex
    // 16, and 0.11 * 255 = 28.05 gives 28, hex 1C. Rounding would have made the first two 17.
    EXPECT_EQ(s["canvas"]["freeze_end"], 2.5);
    EXPECT_EQ(s["camera"]["face_x"], 0.33);
    // The second section was stored with its last field true and shows "cut": true; the first,
    // stored with false, leaves the member out.
    EXPECT_EQ(s["camera"]["layout"],
              json::parse(R"([{"start": 0.0, "mode": "fullscreen"}, {"start": 4.0, "mode": "split", "cut": true}])"));
    EXPECT_EQ(s["cursor"]["path_edited"], true);
}

// Runs all refusals against one server, then compares the edits files with what they held before.
// Any case that saved part of its arguments would show up at the end, though not which one it was.
TEST_F(SettingsTools, RefusedArgumentsAnswerWithTheirSentenceAndSaveNothing)
{
    ServerProcess server(home.environment());
    // Stores an end hold of 1 s first, so that the case below which sends freeze_end together with
    // a wrong size has an old hold to lose.
    ASSERT_FALSE(callTool(server, "set_canvas", {{"id", "Cam"}, {"freeze_end", 1}}).failed);
    const std::string before = editsText(cam);

    const std::string edits = "Open this recording in Quellcast once first (that sets up its edits), then use it here.";
    // Where two arguments are wrong, the sentence tells which is checked first: shape before
    // corner, style before mic_volume. That is the tool's own order, since the JSON object sorts
    // corner and mic_volume to the front. Numbers lie just outside their range (0.0999, 0.66,
    // 3601) or, like 1e300, far beyond what an int holds, so the range has to be checked before
    // any conversion. "Top_Left" and "Picture" show that corner and mode are matched with their
    // case, unlike shape or background.
    const std::vector<Refusal> cases{
        {"get_settings", {{"id", "Never"}}, edits},
        {"set_canvas", {{"id", "Never"}, {"padding", 0.1}}, edits},
        {"export", {{"id", "Never"}}, edits},
        {"set_camera", {{"id", "Nobody"}}, "No recording \u201cNobody\u201d. list_recordings shows the ids."},
        {"set_camera", {{"id", "Plain"}, {"size", 0.3}}, "This recording has no webcam."},
        {"set_camera_layout", {{"id", "Plain"}}, "This recording has no webcam."},
        {"set_camera", {{"id", "Cam"}, {"shape", "rounded"}, {"corner", "middle"}}, "shape is circle, square or rectangle."},
        {"set_camera", {{"id", "Cam"}, {"corner", "Top_Left"}}, "corner is top_left, top_right, bottom_left or bottom_right."},
        {"set_camera", {{"id", "Cam"}, {"size", 0.0999}}, "size is 0.1 to 0.5 of the frame's width."},
        {"set_camera", {{"id", "Cam"}, {"size", 1e308}}, "size is 0.1 to 0.5 of the frame's width."},
        {"set_camera", {{"id", "Cam"}, {"split_share", 0.66}}, "split_share is 0.3 to 0.65."},
        {"set_camera", {{"id", "Cam"}, {"face_x", "Auto"}}, "face_x is 0 to 1, or \"auto\"."},
        {"set_camera", {{"id", "Cam"}, {"face_x", nullptr}}, "face_x is 0 to 1, or \"auto\"."},
        {"set_camera", {{"id", "Cam"}, {"face_x", -0.1}}, "face_x is 0 to 1, or \"auto\"."},
        {"set_camera", {{"id", "Cam"}, {"hide_animation", "fade"}}, "hide_animation is shrink, slide_vertical or slide_side."},
        {"set_camera_layout", {{"id", "Cam"}, {"sections", json::array()}}, "Give sections."},
        {"set_camera_layout", {{"id", "Cam"}, {"sections", json::array({json{{"start", 0}, {"mode", "split"}}, 3})}},
         "Give sections."},
        // One bad section refuses the whole list, naming it.
        {"set_camera_layout",
         {{"id", "Cam"}, {"sections", {{{"start", 0}, {"mode", "split"}}, {{"start", 5}, {"mode", "Picture"}}}}},
         "Each section is {start, mode}, mode picture, fullscreen, split or hidden. Section 2 isn't."},
        {"set_camera_layout", {{"id", "Cam"}, {"sections", {{{"start", "1"}, {"mode", "split"}}}}},
         "Each section is {start, mode}, mode picture, fullscreen, split or hidden. Section 1 isn't."},
        {"set_sound", {{"id", "Cam"}, {"style", "Synthetic"}, {"mic_volume", 2}}, "style is recorded or synthetic."},
        {"set_sound", {{"id", "Cam"}, {"effects_volume", 1.01}}, "effects_volume must be 0 to 1."},
        {"set_sound", {{"id", "Cam"}, {"mic_volume", -0.5}}, "mic_volume must be 0 to 1."},
        // The end hold is taken off before the size is read; the refusal still keeps the old one.
        {"set_canvas", {{"id", "Cam"}, {"freeze_end", 3}, {"size", "720p"}},
         "size is one of original, 1080p, 4k, vertical, square, custom."},
        {"set_canvas", {{"id", "Cam"}, {"freeze_end", 3601}}, "freeze_end is 0 to 3600 seconds."},
        {"set_canvas", {{"id", "Cam"}, {"width", 319}}, "width must be 320 to 7680 pixels."},
        {"set_canvas", {{"id", "Cam"}, {"height", 1e300}}, "height must be 320 to 7680 pixels."},
        {"set_canvas", {{"id", "Cam"}, {"frame_rate", 48}}, "frame_rate is one of 24, 25, 30, 50, 60."},
        {"set_canvas", {{"id", "Cam"}, {"padding", 0.26}}, "padding must be 0 to 0.25."},
        {"set_canvas", {{"id", "Cam"}, {"zoom", 0.5}}, "zoom must be 1 to 3."},
        {"set_canvas", {{"id", "Cam"}, {"focus_x", 1.2}}, "focus_x must be 0 to 1."},
        {"set_canvas", {{"id", "Cam"}, {"corner_radius", 49}}, "corner_radius must be 0 to 48."},
        {"set_canvas", {{"id", "Cam"}, {"shadow", 1.5}}, "shadow must be 0 to 1."},
        {"set_canvas", {{"id", "Cam"}, {"background", "#00000080"}},
         "background is a gradient (violet, sunset, teal, mint, peach, lavender, graphite, silver) or #RRGGBB."},
        {"export", {{"id", "Cam"}, {"format", "avi"}}, "format is one of mp4, mp4_hevc, prores, gif."},
    };
    expectRefusals(server, cases);
    // Compares the whole text, so a document saved again with other ids or values would fail too.
    EXPECT_EQ(editsText(cam), before);
    EXPECT_EQ(editsText(plain), "{}");
    // A refused tool must not create the edits file either, or the next call would no longer be
    // refused.
    EXPECT_FALSE(fs::exists(never.url(RecordingProject::DataFile::edits)));
}

// Checks each change in two places: the summary in the reply and the document read back from disk.
// The calls build on each other, so values left out of a later call must still be those of an
// earlier one.
TEST_F(SettingsTools, WebcamLookAndLayoutLandInTheEdits)
{
    ServerProcess server(home.environment());
    // size 0.5 and split_share 0.65 are the upper limits and are accepted. shape is taken in
    // capitals. shadow comes as a string instead of a boolean, which is passed over without a
    // refusal.
    json s = summaryOf(callTool(server, "set_camera",
                                {{"id", "Cam"}, {"shape", "SQUARE"}, {"corner", "top_left"}, {"size", 0.5},
                                 {"shadow", "false"}, {"mirror", false}, {"split_share", 0.65}, {"face_x", 0.3333},
                                 {"hide_animation", "slide_side"}}));
    EXPECT_EQ(s["camera"]["shape"], "square");
    EXPECT_EQ(s["camera"]["corner"], "top_left");
    EXPECT_EQ(s["camera"]["face_x"], 0.33);
    // Still on, because the string "false" was not taken as a value.
    EXPECT_EQ(s["camera"]["shadow"], true);
    EditDocument document = editsOf(cam);
    EXPECT_EQ(document.camera.shape, CameraSettings::Shape::square);
    EXPECT_EQ(document.camera.size, 0.5);
    EXPECT_FALSE(document.camera.mirror);
    EXPECT_EQ(document.camera.hideAnimation, CameraSettings::HideAnimation::slideSide);
    // The document keeps the number as it was given; the rounding to 0.33 happens in the summary
    // alone.
    EXPECT_EQ(document.camera.faceX, 0.3333);
    EXPECT_TRUE(document.camera.visible);

    // "auto" empties the stored faceX. The size is a string here and is passed over, so the 0.5 of
    // the first call stays.
    summaryOf(callTool(server, "set_camera", {{"id", "Cam"}, {"face_x", "auto"}, {"size", "0.3"}}));
    document = editsOf(cam);
    EXPECT_FALSE(document.camera.faceX);
    EXPECT_EQ(document.camera.size, 0.5);

    // The list as it is sent, and the list the summary then shows.
    struct Layout {
        json sections;
        json shown;
    };
    // In turn: a lone section starting at 5 is moved to 0; sections out of order are sorted by
    // start; of two starts 0.005 s apart the later one survives and reads as 0.0; a start of -3 is
    // raised to 0, and a "cut" that is not a boolean is dropped.
    const std::vector<Layout> layouts{
        {json::parse(R"([{"start": 5, "mode": "split"}])"), json::parse(R"([{"start": 0.0, "mode": "split"}])")},
        {json::parse(R"([{"start": 10, "mode": "hidden"}, {"start": 0, "mode": "fullscreen", "cut": true}])"),
         json::parse(R"([{"start": 0.0, "mode": "fullscreen", "cut": true}, {"start": 10.0, "mode": "hidden"}])")},
        {json::parse(R"([{"start": 0, "mode": "picture"}, {"start": 0.005, "mode": "hidden"}])"),
         json::parse(R"([{"start": 0.0, "mode": "hidden"}])")},
        {json::parse(R"([{"start": -3, "mode": "picture"}, {"start": 1.5, "mode": "split", "cut": "yes"}])"),
         json::parse(R"([{"start": 0.0, "mode": "picture"}, {"start": 1.5, "mode": "split"}])")},
    };
    for (const Layout& layout : layouts) {
        // The list sent replaces the stored layout as a whole, so no case sees sections of the one
        // before it.
        s = summaryOf(callTool(server, "set_camera_layout", {{"id", "Cam"}, {"sections", layout.sections}}));
        EXPECT_EQ(s["camera"]["layout"], layout.shown) << layout.sections.dump();
        // Counts the stored sections as well, so a section dropped from the summary but kept in
        // the document would be noticed.
        EXPECT_EQ(editsOf(cam).cameraSections.size(), layout.shown.size());
    }
    // The layout leaves the look alone.
    EXPECT_EQ(editsOf(cam).camera.shape, CameraSettings::Shape::square);
}

// Goes through set_canvas and set_sound on one take, with a rewrite of the edits file by hand in
// between. Later steps rely on the background, gradient and end hold left by earlier ones.
TEST_F(SettingsTools, CanvasAndSoundLandInTheEdits)
{
    ServerProcess server(home.environment());
    json s = summaryOf(callTool(server, "set_canvas",
                                {{"id", "Cam"}, {"size", "4K"}, {"width", 1000.5}, {"height", 320}, {"frame_rate", 29.97},
                                 {"padding", 0.25}, {"zoom", 3}, {"focus_x", 0}, {"corner_radius", 12.5}, {"shadow", 0},
                                 {"background", "Teal"}, {"motion_blur", false}, {"freeze_end", 2.5}}));
    EXPECT_EQ(s["canvas"]["size"], "4k");
    // 1000.5 is rounded up to 1001; 320 is the lowest height allowed.
    EXPECT_EQ(s["canvas"]["custom_size"], json::array({1001, 320}));
    // 29.97 is not refused as 48 is; the summary answers 24.
    EXPECT_EQ(s["canvas"]["frame_rate"], 24);
    // 12.5 is rounded to a whole 13, although the summary itself could show the half.
    EXPECT_EQ(s["canvas"]["corner_radius"], 13.0);
    EXPECT_EQ(s["canvas"]["background"], "teal");
    EXPECT_EQ(s["canvas"]["motion_blur"], false);
    EXPECT_EQ(s["canvas"]["freeze_end"], 2.5);
    EditDocument document = editsOf(cam);
    EXPECT_EQ(document.canvas.size, CanvasSettings::Size::uhd4k);
    // The gradients are numbered from 0 in the order the refusal lists them: violet, sunset, teal.
    EXPECT_EQ(document.canvas.gradient, 2);
    // Choosing a gradient leaves the stored colour alone, just as choosing a colour further down
    // leaves the gradient at 2.
    EXPECT_EQ(document.canvas.color, (RGBAColor{0.09, 0.09, 0.11, 1}));
    // The summary shows motion blur under canvas, but the document keeps it in its general
    // settings.
    EXPECT_FALSE(document.settings.motionBlur);

    // A new end hold replaces the old; holds inside the video stay; 0.005 s is no hold.
    document.holds.insert(document.holds.begin(), FrameHold{Uuid::make(), 1, 0.5});
    // The server is already running, so its next call has to read the file again. Working from an
    // earlier copy would lose the hold inserted here.
    std::ofstream(cam.url(RecordingProject::DataFile::edits)) << document.encode().value();
    // The colour is accepted without its "#", and 3600 is the longest end hold allowed.
    summaryOf(callTool(server, "set_canvas", {{"id", "Cam"}, {"freeze_end", 3600}, {"background", "FF8000"}}));
    document = editsOf(cam);
    // Stops here if the count is wrong, since the next lines index both holds. The inserted one
    // was put first, so the end hold is the second.
    ASSERT_EQ(document.holds.size(), 2u);
    EXPECT_EQ(document.holds[0].at, 1);
    EXPECT_EQ(document.holds[1].length, 3600);
    EXPECT_EQ(document.canvas.background, CanvasSettings::Background::color);
    EXPECT_EQ(document.canvas.color, (RGBAColor{1, 128.0 / 255.0, 0, 1}));
    EXPECT_EQ(document.canvas.gradient, 2);
    s = summaryOf(callTool(server, "set_canvas", {{"id", "Cam"}, {"freeze_end", 0.005}, {"frame_rate", 30}}));
    EXPECT_EQ(s["canvas"]["freeze_end"], 0.0);
    // The background was not among the arguments, so the colour of the call before stays. 128 /
    // 255 comes back as exactly 80 in hex.
    EXPECT_EQ(s["canvas"]["background"], "#FF8000");
    // With the end hold gone, what remains is the hold at 1 s.
    EXPECT_EQ(editsOf(cam).holds.size(), 1u);
    EXPECT_EQ(editsOf(cam).canvas.frameRate, 30);

    // click_sounds and mic_volume come as strings and are passed over, so they keep false and 1.0
    // while the other four values are saved.
    s = summaryOf(callTool(server, "set_sound",
                           {{"id", "Cam"}, {"key_sounds", true}, {"click_sounds", "yes"}, {"style", "synthetic"},
                            {"effects_volume", 1}, {"system_volume", 0}, {"mic_volume", "0.2"}}));
    // Compares the whole object, so a member added to the sound summary has to be added here as
    // well.
    EXPECT_EQ(s["sound"], json::parse(R"({"key_sounds": true, "click_sounds": false, "style": "synthetic",
                                          "effects_volume": 1.0, "system_volume": 0.0, "mic_volume": 1.0})"));
    document = editsOf(cam);
    EXPECT_TRUE(document.audio.keySounds);
    EXPECT_EQ(document.audio.soundStyle, SoundEffects::Style::synthetic);
    EXPECT_EQ(document.audio.systemVolume, 0);

    // Only the id: saved unchanged, and answered with the summary.
    const EditDocument unchanged = editsOf(cam);
    summaryOf(callTool(server, "set_sound", {{"id", "Cam"}}));
    EXPECT_EQ(editsOf(cam), unchanged);
}

// Sets the background with one tool and looks for it through another, which shows that the
// rendered picture follows the saved edits.
TEST_F(SettingsTools, NewBackgroundShowsInTheEditedFrames)
{
    ServerProcess server(home.environment());
    // The padding leaves a border around the recording, so the frame's corner shows background and
    // not the take's own picture.
    summaryOf(callTool(server, "set_canvas", {{"id", "Plain"}, {"background", "#FF0000"}, {"padding", 0.2}}));
    server.call(1, "get_edited_frames", {{"id", "Plain"}, {"times", {1}}});
    const json response = server.awaitResponse(1, std::chrono::minutes(2));
    ASSERT_FALSE(isToolError(response)) << response.dump();
    const json item = response["result"]["content"][1];
    // The frame travels as base64 JPEG in the second content item. Data that is missing or not a
    // JPEG ends as a null image, which the next check catches.
    const QImage frame =
        QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(item.value("data", ""))), "JPEG");
    ASSERT_FALSE(frame.isNull());
    // Taken two pixels in from the edge. JPEG does not keep colours exactly, hence limits of 220
    // and 40 instead of 255 and 0.
    const QColor corner = frame.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 220);
    EXPECT_LT(corner.green(), 40);
    EXPECT_LT(corner.blue(), 40);
}

// The order of the steps matters. The refused exports come first, while the exports folder does
// not exist yet, so that its absence proves they made nothing. The export without a path creates
// that folder and therefore has to stay last.
TEST_F(SettingsTools, ExportWritesTheWholeVideoAndNeverReplacesWithoutBeingAsked)
{
    ServerProcess server(home.environment());
    summaryOf(callTool(server, "set_canvas", {{"id", "Plain"}, {"freeze_end", 1}}));
    // A folder that is not there is never made: a mistyped path is refused and leaves nothing.
    const fs::path mistyped = home.home() / "ou" / "x";
    // Two levels are missing, "ou" and "x" inside it. The refusal names the folder the file would
    // go into, and neither level may be created.
    const Reply refused = callTool(server, "export", {{"id", "Plain"}, {"path", (mistyped / "Plain video").string()}});
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.text, "There is no folder " + mistyped.string() + ". Give a path in a folder that exists, or "
                            "leave path out to export into " + (home.home() / "Videos" / "Quellcast Exports").string() + ".");
    EXPECT_FALSE(fs::exists(home.home() / "ou"));
    EXPECT_FALSE(fs::exists(home.home() / "Videos" / "Quellcast Exports"));
    // A relative path would land in the server's working folder, where nobody looks: refused,
    // naming a whole path to give instead.
    const fs::path exports = home.home() / "Videos" / "Quellcast Exports";
    for (const std::string relative : {"Plain video.mp4", "out/Plain video"}) {
        // The refusal names the path with the extension the export would give it: "out/Plain
        // video" is told as "out/Plain video.mp4".
        const std::string named = relative.ends_with(".mp4") ? relative : relative + ".mp4";
        const Reply refusal = callTool(server, "export", {{"id", "Plain"}, {"path", relative}});
        EXPECT_TRUE(refusal.failed) << relative;
        EXPECT_EQ(refusal.text, "path is relative (" + named + "): give the whole path, such as "
                                    + (exports / named).string() + " or ~/" + named
                                    + ", or leave path out to export into " + exports.string() + ".");
        EXPECT_FALSE(fs::exists(fs::current_path() / named)) << relative;
    }
    const Reply clip =
        callTool(server, "export_clip", {{"id", "Plain"}, {"start", 0}, {"end", 1}, {"path", "clip.mp4"}});
    const std::string clipRefusal =
        "path is relative (clip.mp4): give the whole path, such as " + (exports / "Clips" / "clip.mp4").string();
    // rfind from position 0 matches at the very start or not at all, so this compares the
    // beginning of the sentence and leaves the rest open.
    EXPECT_EQ(clip.text.rfind(clipRefusal, 0), 0u)
        << clip.text;
    EXPECT_FALSE(fs::exists(exports));

    // An agent that asks for progress (with a progress token) hears it as the video is written,
    // in rising whole percents, before the answer.
    const fs::path target = home.home() / "out" / "Plain video";
    // Made by hand, because an export into a folder that is missing is refused.
    fs::create_directory(home.home() / "out");
    // Written out in full, since the progress token stands in _meta, beside the tool's arguments
    // and not among them.
    server.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"},
                 {"params", {{"name", "export"}, {"arguments", {{"id", "Plain"}, {"path", target.string()}}},
                             {"_meta", {{"progressToken", "export-1"}}}}}});
    std::vector<double> progress;
    json response;
    for (;;) {
        // The two minutes apply to each message, not to the whole export, so a slow export passes
        // as long as it keeps reporting.
        const auto message = server.readMessage(std::chrono::minutes(2));
        ASSERT_TRUE(message) << "no answer to the export";
        // The first message that is not a progress notification is taken as the answer; its id is
        // checked after the loop.
        if (message->value("method", "") != "notifications/progress") {
            response = *message;
            break;
        }
        EXPECT_EQ((*message)["params"]["progressToken"], "export-1");
        EXPECT_EQ((*message)["params"]["total"], 100);
        progress.push_back((*message)["params"]["progress"].get<double>());
    }
    EXPECT_EQ(response["id"], 1);
    // Has to stop the test when it fails: an empty list would pass the order check below, and
    // back() needs an element.
    ASSERT_GE(progress.size(), 3u) << "the export told nothing of how far it had come";
    // Sorted alone would let a repeated value through, such as 10, 10, 20. With no equal
    // neighbours as well, the values rise strictly.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())
                && std::adjacent_find(progress.begin(), progress.end()) == progress.end())
        << ::testing::PrintToString(progress);
    EXPECT_LE(progress.back(), 100);
    ASSERT_FALSE(isToolError(response)) << response.dump();
    const fs::path file = target.string() + ".mp4";
    EXPECT_EQ(firstText(response).rfind("Exported MP4 (4.0 s, ", 0), 0u) << firstText(response);
    EXPECT_NE(firstText(response).find(" MB) to " + file.string()), std::string::npos) << firstText(response);
    // Three seconds of the take and the one-second held end.
    const auto movie = agent::probeMovie(file);
    ASSERT_TRUE(movie) << movie.error();
    EXPECT_NEAR(movie->duration, 4.0, 0.1);

    // Size and write time are noted before the second export, to show that its refusal left the
    // file untouched.
    const auto size = fs::file_size(file);
    const auto written = fs::last_write_time(file);
    // This path carries the extension and the first one did not, yet both lead to the same file,
    // so the check for an existing file has to come after the extension is added.
    const Reply again = callTool(server, "export", {{"id", "Plain"}, {"path", (home.home() / "out" / "Plain video.mp4").string()}});
    EXPECT_TRUE(again.failed);
    EXPECT_EQ(again.text, file.string() + " already exists. Pass overwrite: true to replace it.");
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(fs::last_write_time(file), written);

    // Without a path: the exports folder, named after the recording.
    const Reply named = callTool(server, "export", {{"id", "Plain"}, {"format", "GIF"}});
    ASSERT_FALSE(named.failed) << named.text;
    EXPECT_NE(named.text.find("Quellcast Exports/Plain.gif"), std::string::npos) << named.text;
}

} // namespace
} // namespace qc::test
