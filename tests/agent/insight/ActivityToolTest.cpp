// get_activity through the real server, on a take whose picture, pointer and keys are known.
#include "agent/client/ServerProcess.h"
#include "agent/insight/InsightTakes.h"
#include "model/pointer/PointerJournal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The pointer rests at the middle, moves 0.1 to the right from 1.0 to 1.5 s and rests again;
// one click at 4.2 s and four keys from 4.5 s (two letters, a delete, Enter); the browser comes
// to the front at 3.5 s.
CursorTrack activityTrack()
{
    CursorTrack track;
    for (int i = 0; i <= 80; ++i) {
        const double t = i / 10.0;
        const double x = t < 1 ? 0.5 : t <= 1.5 ? 0.5 + (t - 1) * 0.2 : 0.6;
        track.samples.push_back({t, x, 0.5, 0});
    }
    track.clicks = {{4.2, 0.3, 0.4, 0}};
    track.releases = std::vector<ClickEvent>{{4.28, 0.3, 0.4, 0}};
    track.keys = std::vector<double>{4.5, 4.6, 4.7, 4.8};
    track.keyKinds = std::vector<std::int64_t>{0, 0, 1, 4};
    track.apps = std::vector<AppSwitch>{{0, "Files", std::nullopt}, {3.5, "Browser", std::nullopt}};
    track.carets = std::vector<CaretSample>{{4.6, 0.3, 0.45, 0.01, 0.02, true}};
    return track;
}

int decodes(const std::string& log)
{
    const std::regex line("screen change: decoded");
    return int(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

class ActivityTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = makeColourTake(home.recordingsFolder(), "Colours", activityTrack());
        ASSERT_TRUE(made) << made.error();
        project = *made;
    }

    json report(ServerProcess& server, const json& arguments)
    {
        server.call(++id, "get_activity", arguments);
        const json response = server.awaitResponse(id);
        EXPECT_FALSE(isToolError(response)) << response.dump();
        return json::parse(firstText(response));
    }

    AgentHome home;
    RecordingProject project;
    int id = 0;
};

TEST_F(ActivityTool, RowsFollowTheTake)
{
    ServerProcess server(home.environment());
    const json activity = report(server, {{"id", "Colours"}});
    EXPECT_EQ(activity["id"], "Colours");
    EXPECT_EQ(activity["length_seconds"], 8);
    EXPECT_EQ(activity["resolution"], 1);
    EXPECT_EQ(activity["app_switches"], json::parse(R"([{"app": "Files", "t": 0}, {"app": "Browser", "t": 3.5}])"));
    // Windows 0 and 2 are idle alone (shorter than 1.5 s); 5...8 runs to the end of the take.
    EXPECT_EQ(activity["idle_stretches"], json::parse(R"([{"start": 5, "end": 8}])"));

    const json& rows = activity["windows"];
    ASSERT_EQ(rows.size(), 8u);
    // The picture goes black to white at 2 s and back at 4 s: exactly 1 across each change.
    const std::vector<double> change{0, 1, 0, 1, 0, 0, 0, 0};
    const std::vector<bool> idle{true, false, true, false, false, true, true, true};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["t"], int(i)) << i;
        EXPECT_EQ(rows[i]["screen_change"].get<double>(), change[i]) << i;
        EXPECT_EQ(rows[i]["idle"], idle[i]) << i;
        EXPECT_EQ(rows[i]["app"], i < 3 ? "Files" : "Browser") << i;
        EXPECT_TRUE(rows[i].contains("cursor_shape")) << i;
        EXPECT_EQ(rows[i].contains("clicks"), i == 4) << i;
        EXPECT_EQ(rows[i].contains("keys"), i == 4) << i;
        EXPECT_EQ(rows[i].contains("caret"), i == 4) << i;
    }
    EXPECT_EQ(rows[1]["cursor_moved"], 0.1);
    EXPECT_EQ(rows[0]["cursor_moved"], 0);
    EXPECT_EQ(rows[4]["clicks"], json::parse(R"([{"t": 4.2, "x": 0.3, "y": 0.4}])"));
    EXPECT_EQ(rows[4]["keys"], json::parse(R"({"backspace": 1, "character": 2, "return": 1})"));
    EXPECT_EQ(rows[4]["caret"], json::parse(R"({"exact": true, "x": 0.3, "y": 0.45})"));
}

TEST_F(ActivityTool, WindowLengthsAndTheirBounds)
{
    struct Case {
        json arguments;
        double resolution;
        std::size_t windows;
        double lastChange;
    };
    // 0.05 is raised to 0.1; a window length given as text is ignored. With 3 s windows the last
    // one (6...8) compares 6 s with 9 s, past the end: the 6 s picture is repeated and reads 0.
    const std::vector<Case> cases{
        {{{"id", "Colours"}, {"resolution", 0.05}}, 0.1, 80, 0},
        {{{"id", "Colours"}, {"resolution", "2"}}, 1, 8, 0},
        {{{"id", "Colours"}, {"resolution", 3}}, 3, 3, 0},
    };
    ServerProcess server(home.environment());
    for (const Case& c : cases) {
        const json activity = report(server, c.arguments);
        EXPECT_EQ(activity["resolution"].get<double>(), c.resolution) << c.arguments.dump();
        ASSERT_EQ(activity["windows"].size(), c.windows) << c.arguments.dump();
        EXPECT_EQ(activity["windows"].back()["screen_change"].get<double>(), c.lastChange) << c.arguments.dump();
    }
    const json coarse = report(server, {{"id", "Colours"}, {"resolution", 3}});
    EXPECT_EQ(coarse["windows"][0]["screen_change"], 1);
    EXPECT_EQ(coarse["windows"][1]["screen_change"], 1);
    // A 0.1 s window straddling the change at 2 s reads 1, its neighbours 0.
    const json fine = report(server, {{"id", "Colours"}, {"resolution", 0.1}, {"idle_min", 100}});
    EXPECT_EQ(fine["windows"][18]["screen_change"], 0);
    EXPECT_EQ(fine["windows"][19]["screen_change"], 1);
    EXPECT_EQ(fine["windows"][20]["screen_change"], 0);
    EXPECT_EQ(fine["idle_stretches"], json::array());
}

TEST_F(ActivityTool, TheVideoIsDecodedOncePerVersionOfTheMovie)
{
    ServerProcess server(home.environment());
    report(server, {{"id", "Colours"}});
    report(server, {{"id", "Colours"}, {"resolution", 0.5}});
    EXPECT_EQ(decodes(server.standardError()), 1) << server.standardError();

    // A movie written again (another modification time) is measured again.
    fs::last_write_time(project.screenURL(), fs::last_write_time(project.screenURL()) + std::chrono::seconds(5));
    report(server, {{"id", "Colours"}});
    EXPECT_EQ(decodes(server.standardError()), 2) << server.standardError();
}

// The first call on a take starts reading its pictures in the background, and get_activity
// waits for that reading instead of decoding the take again. While the take is being recorded
// (its journal held open by the recorder) nothing is read until a tool needs it.
TEST_F(ActivityTool, TheTakeIsReadInTheBackgroundUnlessItIsBeingRecorded)
{
    {
        ServerProcess server(home.environment());
        report(server, {{"id", "Colours"}});
        const std::string log = server.standardError();
        EXPECT_EQ(decodes(log), 1) << log;
        EXPECT_NE(log.find(" s, in the background"), std::string::npos) << log;
    }
    auto recording = PointerJournal::create(project.folder / PointerJournal::fileName);
    ASSERT_TRUE(recording) << recording.error();
    ServerProcess server(home.environment());
    report(server, {{"id", "Colours"}});
    const std::string log = server.standardError();
    EXPECT_EQ(decodes(log), 1) << log;
    EXPECT_EQ(log.find("in the background"), std::string::npos) << log;
}

// One take is read in the background at a time: a call on another take stops the reading
// under way (a 1080p movie takes a moment to decode) and starts its own. Each take is then
// measured all the same, once.
TEST_F(ActivityTool, ACallOnAnotherTakeStopsTheReadingUnderWay)
{
    auto other = makeColourTake(home.recordingsFolder(), "Busy", activityTrack());
    ASSERT_TRUE(other) << other.error();
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20", "-c:v", "libx264",
                           "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                           QString::fromStdString(other->screenURL().string())}));
    ServerProcess server(home.environment());
    for (const std::string name : {"Busy", "Colours"}) {
        server.call(++id, "get_recording", {{"id", name}});
        EXPECT_FALSE(isToolError(server.awaitResponse(id)));
    }
    for (const std::string name : {"Busy", "Colours"})
        EXPECT_EQ(report(server, {{"id", name}})["id"], name);
    EXPECT_EQ(decodes(server.standardError()), 2) << server.standardError();
}

TEST_F(ActivityTool, ARewrittenPointerRecordIsReadAgain)
{
    ServerProcess server(home.environment());
    EXPECT_FALSE(report(server, {{"id", "Colours"}})["windows"][6].contains("clicks"));
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(track);
    track->clicks.push_back({6.5, 0.1, 0.1, 0});
    ASSERT_TRUE(track->write(project.url(RecordingProject::DataFile::cursor)));
    EXPECT_EQ(report(server, {{"id", "Colours"}})["windows"][6]["clicks"], json::parse(R"([{"t": 6.5, "x": 0.1, "y": 0.1}])"));
}

TEST_F(ActivityTool, AnUndecodableVideoIsReportedNotReadAsStill)
{
    // Zero the coded pictures while the header stays whole: the length reads, no picture decodes.
    std::fstream movie(project.screenURL(), std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(movie)), std::istreambuf_iterator<char>());
    const std::size_t box = bytes.find("mdat");
    ASSERT_NE(box, std::string::npos);
    const std::uint32_t size = (std::uint8_t(bytes[box - 4]) << 24) | (std::uint8_t(bytes[box - 3]) << 16) |
                               (std::uint8_t(bytes[box - 2]) << 8) | std::uint8_t(bytes[box - 1]);
    std::fill(bytes.begin() + long(box) + 4, bytes.begin() + long(box) - 4 + long(size), '\0');
    movie.seekp(0);
    movie.write(bytes.data(), std::streamsize(bytes.size()));
    movie.close();

    ServerProcess server(home.environment());
    server.call(1, "get_activity", {{"id", "Colours"}});
    const json response = server.awaitResponse(1);
    ASSERT_TRUE(isToolError(response)) << response.dump();
    EXPECT_NE(firstText(response).find("couldn't be decoded"), std::string::npos) << firstText(response);
    EXPECT_NE(firstText(response).find("can't be measured"), std::string::npos) << firstText(response);
}

// A movie damaged from 3 s on reads as a still screen from there: the reports say so, and a cut
// there claims nothing about its picture, whether the server has read the whole take or not.
TEST_F(ActivityTool, APartlyDamagedVideoSaysWhereItCannotBeRead)
{
    auto made = makeColourTake(home.recordingsFolder(), "Damaged", activityTrack(), std::string("{}"));
    ASSERT_TRUE(made) << made.error();
    ASSERT_TRUE(damagePictures(made->screenURL(), 3.0));
    const std::string note = "The screen video is damaged from 3.00 to 8.00 s: its pictures there can't be decoded, "
                             "so the screen reads as still there whatever it showed.";

    for (const bool readFirst : {false, true}) {
        ServerProcess server(home.environment());
        if (readFirst) {
            EXPECT_EQ(report(server, {{"id", "Damaged"}}).value("screen_change_note", ""), note);
            server.call(++id, "get_summary", {{"id", "Damaged"}});
            const json summary = json::parse(firstText(server.awaitResponse(id)));
            EXPECT_EQ(summary.value("screen_changes_note", ""), note) << summary.dump();
        }
        server.call(++id, "cut", {{"id", "Damaged"}, {"start", 4.5 + readFirst}, {"end", 5.0 + readFirst}, {"exact", true}});
        const json cut = server.awaitResponse(id);
        ASSERT_FALSE(isToolError(cut)) << cut.dump();
        EXPECT_EQ(firstText(cut).find("The picture across it"), std::string::npos) << readFirst << ": " << firstText(cut);
    }
    // A whole movie has no such note.
    ServerProcess server(home.environment());
    EXPECT_FALSE(report(server, {{"id", "Colours"}}).contains("screen_change_note"));
}

} // namespace
} // namespace qc::test
