// list_recordings, get_recording and the recording lookup every tool shares, against fixture
// packages in a private home, through the real server.
#include "agent/client/ServerProcess.h"
#include "fixtures/FixturePackage.h"
#include "platform/files/FileLock.h"
#include "platform/files/ReadFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <unistd.h>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The spec is taken by value, so forcing the small picture here leaves the caller's copy unchanged
// and one spec can make several packages. The 160 by 90 size returns in later checks of
// video_pixels and screen_points. A package that can't be made throws, which ends the test at once
// instead of letting it run on without a recording.
RecordingProject makePackage(const fs::path& parent, fixtures::FixtureSpec spec)
{
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    auto made = fixtures::makeFixturePackage(parent, spec);
    if (!made)
        throw std::runtime_error(made.error());
    return *made;
}

// Packages made in quick succession can have nearly equal file times, so a test of the order gives
// each file an explicit age.
void setModified(const fs::path& file, int secondsAgo)
{
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// Sends one call and waits for its answer before returning, so a test may use an id again for a
// later call. A refusal is recorded with EXPECT, since a function that returns a value can't use
// ASSERT. The parse is told not to throw: text that isn't JSON gives a discarded value.
json toolJson(ServerProcess& server, int id, const std::string& tool, const json& arguments)
{
    server.call(id, tool, arguments);
    const json response = server.awaitResponse(id);
    EXPECT_FALSE(isToolError(response)) << firstText(response);
    return json::parse(firstText(response), nullptr, false);
}

TEST(RecordingTools, ListingIsNewestFirstAndRenamesNothing)
{
    // Declared before the server in each test, so it is destroyed after it and the process never
    // outlives its home.
    AgentHome home;
    const fs::path folder = home.recordingsFolder();
    fixtures::FixtureSpec edited;
    edited.name = "Edited";
    edited.duration = 2;
    edited.editsText = "{}";
    const auto older = makePackage(folder, edited);
    // Writing an empty string still creates the file. The row for this take must report a webcam,
    // so an empty camera file is enough.
    std::ofstream(older.cameraURL()) << "";
    fixtures::FixtureSpec plain;
    plain.name = "Plain";
    plain.duration = 1;
    const auto newer = makePackage(folder, plain);
    // A take whose pointer record still has its legacy name, and one whose record is damaged.
    fixtures::FixtureSpec legacySpec;
    legacySpec.name = "Legacy";
    const auto legacy = makePackage(folder, legacySpec);
    fs::rename(legacy.folder / "cursor.cast", legacy.folder / "cursor.json");
    fixtures::FixtureSpec damagedSpec;
    damagedSpec.name = "Damaged";
    const auto damaged = makePackage(folder, damagedSpec);
    // Opening the stream truncates the good record, so what is left is text that can't be parsed.
    // The take must stay in the list all the same, with length 0 and no audio.
    std::ofstream(damaged.folder / "cursor.cast") << "{not json";
    // Not recordings: a movie without a pointer record, and a loose file.
    fs::create_directories(folder / "NoPointer.quellcast");
    // The movie is a real one and the folder has the usual ending, which leaves the missing
    // pointer record as the reason to skip it.
    fs::copy_file(newer.screenURL(), folder / "NoPointer.quellcast" / "screen.mov");
    std::ofstream(folder / "notes.txt") << "x";

    // The ages match neither the order of creation nor the alphabet: Plain 100 s, Damaged 200 s,
    // Legacy 300 s, Edited 400 s, which is the order expected below. They are set after the last
    // write to these files, because a later write would renew the time.
    setModified(older.folder / "cursor.cast", 400);
    setModified(newer.folder / "cursor.cast", 100);
    setModified(legacy.folder / "cursor.json", 300);
    setModified(damaged.folder / "cursor.cast", 200);

    ServerProcess server(home.environment());
    const json rows = toolJson(server, 1, "list_recordings", json::object());
    // An ASSERT, because the checks below index rows 0 to 3.
    ASSERT_EQ(rows.size(), 4u) << rows.dump(2);
    std::vector<std::string> ids;
    for (const json& row : rows)
        ids.push_back(row["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"Plain", "Damaged", "Legacy", "Edited"}));

    EXPECT_EQ(rows[0]["length_seconds"], 1.0);
    EXPECT_EQ(rows[0]["audio"], json({"system"}));
    EXPECT_EQ(rows[0]["webcam"], false);
    EXPECT_EQ(rows[0]["edited"], false);
    // Zero is accepted, as a one-second movie this small may round down to it. The conversion
    // throws if the value isn't a number.
    EXPECT_GT(rows[0]["video_mb"].get<double>(), -0.01);
    const std::string recorded = rows[0]["recorded"];
    // Twenty characters fit YYYY-MM-DDTHH:MM:SSZ: ten for the day, T at index 10, eight for the
    // time and a closing Z.
    EXPECT_EQ(recorded.size(), 20u) << recorded;
    EXPECT_EQ(recorded.back(), 'Z');
    EXPECT_EQ(recorded[10], 'T');

    EXPECT_EQ(rows[1]["length_seconds"], 0) << "an unreadable pointer record shows 0";
    EXPECT_EQ(rows[1]["audio"], json::array());
    EXPECT_EQ(rows[3]["length_seconds"], 2.0);
    EXPECT_EQ(rows[3]["webcam"], true);
    EXPECT_EQ(rows[3]["edited"], true);
    // The seven keys are id, length_seconds, audio, webcam, edited, video_mb and recorded. A key
    // added to the listing has to be counted here too.
    EXPECT_EQ(rows[3].size(), 7u);

    EXPECT_TRUE(fs::exists(legacy.folder / "cursor.json")) << "listing renames nothing";
    EXPECT_FALSE(fs::exists(legacy.folder / "cursor.cast"));

    // Pairs a limit with the number of rows expected out of four. Whole numbers below 1 count as
    // 1, so 0 and -3 give one row. The string "2" and the fraction 2.5 aren't whole numbers and
    // act as if no limit were given: all four rows come back.
    struct Limit {
        json limit;
        std::size_t rows;
    };
    for (const Limit& c : {Limit{0, 1}, Limit{-3, 1}, Limit{2, 2}, Limit{"2", 4}, Limit{2.5, 4}})
        EXPECT_EQ(toolJson(server, 2, "list_recordings", {{"limit", c.limit}}).size(), c.rows) << c.limit;
}

TEST(RecordingTools, IdsResolveByNameFolderNameAndPath)
{
    AgentHome home;
    fixtures::FixtureSpec spec;
    spec.name = "Demo";
    const auto demo = makePackage(home.recordingsFolder(), spec);
    fs::create_directories(home.home() / "Other");
    // This copy has another ending and lies in neither the recordings folder nor the recent list.
    // Its full path must work, with the ending kept in the id, while the bare name "Demo.take"
    // must be unknown.
    fs::copy(demo.folder, home.home() / "Other" / "Demo.take");
    fs::create_directories(home.home() / "Desktop");
    fs::copy(demo.folder, home.home() / "Desktop" / "Away.quellcast");
    fs::rename(home.home() / "Desktop" / "Away.quellcast" / "cursor.cast",
               home.home() / "Desktop" / "Away.quellcast" / "cursor.json");
    // A recently opened recording outside the recordings folder.
    fs::copy(demo.folder, home.home() / "Other" / "Recent.quellcast");
    // Written before the server starts. The inner braces make a JSON object whose key is the
    // recording's path.
    home.writeSettings({{"recentlyOpened", {{(home.home() / "Other" / "Recent.quellcast").string(), 1}}}});

    ServerProcess server(home.environment());
    // One field serves both outcomes, and the loop below picks the comparison by whether the reply
    // is an error.
    struct Case {
        std::string id;
        std::string answer; // the id get_recording reports, or the start of the error
    };
    // The first three rows are one recording reached by name, by folder name and by absolute path.
    // A leading ~/ is expanded, but "Desktop/Away.quellcast" without it isn't looked up in the
    // home. Names are case-sensitive: "demo" doesn't find "Demo".
    const std::vector<Case> cases{
        {"Demo", "Demo"},
        {"Demo.quellcast", "Demo"},
        {demo.folder.string(), "Demo"},
        {"Recent", "Recent"},
        {"~/Desktop/Away.quellcast", "Away"},
        {(home.home() / "Other" / "Demo.take").string(), "Demo.take"},
        {"Desktop/Away.quellcast", "No recording \u201CDesktop/Away.quellcast\u201D. list_recordings shows the ids."},
        {"Demo.take", "No recording \u201CDemo.take\u201D. list_recordings shows the ids."},
        {"demo", "No recording \u201Cdemo\u201D. list_recordings shows the ids."},
    };
    int id = 0;
    for (const Case& c : cases) {
        server.call(++id, "get_recording", {{"id", c.id}});
        const json response = server.awaitResponse(id);
        // A reply of the wrong kind fails in either branch, since no id equals an error sentence.
        if (isToolError(response)) {
            EXPECT_EQ(firstText(response), c.answer) << c.id;
        } else {
            EXPECT_EQ(json::parse(firstText(response))["id"], c.answer) << c.id;
        }
    }
    // Unlike listing, get_recording renames: the copy was given cursor.json above and was opened
    // by its ~/ path.
    EXPECT_TRUE(fs::exists(home.home() / "Desktop" / "Away.quellcast" / "cursor.cast"))
        << "the recording a tool works on has its legacy names brought up to date";
}

// A recording once opened from a shared folder, gone and made again there by another user, is
// theirs: the agent neither lists it nor works on it as the user's.
TEST(RecordingTools, ARecentFolderAnotherUserNowOwnsIsNeitherListedNorOpened)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    AgentHome home;
    fixtures::FixtureSpec spec;
    spec.name = "Mine";
    // Outside the recordings folder, so the recent list is the one way to find either take by
    // name. Mine is the control: it shows that such a folder is listed while its owner is still
    // the user.
    const auto mine = makePackage(home.home() / "Shared", spec);
    spec.name = "Planted";
    const auto planted = makePackage(home.home() / "Shared", spec);
    // The recursive walk yields what is inside the folder but not the folder itself, which is why
    // the chown after the loop is needed. lchown changes a link itself instead of its target.
    for (const auto& entry : fs::recursive_directory_iterator(planted.folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(planted.folder.c_str(), 65534, 65534), 0);
    home.writeSettings({{"recentlyOpened", {{mine.folder.string(), 1}, {planted.folder.string(), 1}}}});

    ServerProcess server(home.environment());
    const json listed = toolJson(server, 1, "list_recordings", json::object());
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["id"], "Mine");
    server.call(2, "get_recording", {{"id", "Planted"}});
    EXPECT_EQ(firstText(server.awaitResponse(2)), "No recording \u201CPlanted\u201D. list_recordings shows the ids.");
    // By name the take is simply unknown, as if it weren't in the recent list. By path the user
    // has pointed at it, so the answer must give the reason.
    server.call(3, "get_recording", {{"id", planted.folder.string()}});
    const json byPath = server.awaitResponse(3);
    EXPECT_TRUE(isToolError(byPath));
    EXPECT_NE(firstText(byPath).find("belongs to another user of this computer"), std::string::npos) << firstText(byPath);
}

TEST(RecordingTools, SharedIdResolvesToTheFirstFolderByPathAndSaysSo)
{
    AgentHome home;
    fixtures::FixtureSpec spec;
    spec.name = "Twin";
    // Both takes answer to the id Twin, so the lengths tell them apart: 1 s is the one in A, 2 s
    // the one in B.
    spec.duration = 1;
    const auto first = makePackage(home.home() / "A", spec);
    spec.duration = 2;
    const auto second = makePackage(home.home() / "B", spec);
    home.writeSettings({{"recentlyOpened", {{second.folder.string(), 1}, {first.folder.string(), 1}}}});

    ServerProcess server(home.environment());
    // Asked three times, because the choice must be the same on each call. A is expected although
    // B is named first in the settings above.
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(toolJson(server, id, "get_recording", {{"id", "Twin"}})["length_seconds"], 1.0);
    EXPECT_EQ(toolJson(server, 4, "list_recordings", json::object()).size(), 2u);
    // Closing the input lets the server end. Its standard error is searched after the exit, when
    // nothing more can be added to it.
    server.closeInput();
    ASSERT_EQ(server.waitForExit(), 0);
    EXPECT_NE(server.standardError().find("the id Twin names 2 recordings; using " + first.folder.string()),
              std::string::npos)
        << server.standardError();
}

TEST(RecordingTools, DetailsWithAndWithoutEdits)
{
    AgentHome home;
    fixtures::FixtureSpec spec;
    spec.name = "Plain";
    spec.duration = 2;
    spec.clicks = {ClickEvent{}, ClickEvent{}};
    spec.clicks[0].t = 0.5;
    spec.clicks[1].t = 1.2;
    spec.keys = {{0.3, 0}, {0.4, 3}, {0.6, 9}};
    spec.pauses = {{0.8, 1.1}};
    makePackage(home.recordingsFolder(), spec);
    spec.name = "Edited";
    // Mixes good entries with ones that can't be used: a string among the cuts, and a
    // hidden-cursor value that isn't a list. The cut has no id. Each flaw must cost no more than
    // its own part, so the rest of the edits still reads back.
    spec.editsText = R"({
        "zooms": [{"id": "Z1", "start": 0.123456, "end": 1.006, "scale": 2, "focusX": 0.25, "parkCursor": true}],
        "typing": [{"id": "T1", "start": 0.3, "end": 0.9, "pace": 3}],
        "cuts": [{"start": 1.5, "end": 1.75, "transition": "hard"}, "not an object"],
        "cursorHides": "not a list",
        "splits": [1.25]
    })";
    makePackage(home.recordingsFolder(), spec);

    ServerProcess server(home.environment());
    server.call(1, "get_recording", {{"id", "Plain"}});
    const json response = server.awaitResponse(1);
    const std::string text = firstText(response);
    // Parsing and dumping again sorts the keys and indents by two, so the comparison fails if the
    // server sends compact text or another key order.
    EXPECT_EQ(text, json::parse(text).dump(2)) << "indented JSON with sorted keys";
    const json plain = json::parse(text);
    EXPECT_EQ(plain["length_seconds"], 2.0);
    EXPECT_EQ(plain["video_pixels"], json({160, 90}));
    EXPECT_EQ(plain["audio"], json({"system"}));
    EXPECT_EQ(plain["webcam"], false);
    EXPECT_EQ(plain["clicks"], 2);
    EXPECT_EQ(plain["keystrokes"], 3);
    EXPECT_EQ(plain["pauses"], json::parse("[[0.8, 1.1]]"));
    EXPECT_EQ(plain["edits"], "none yet (opening it in Quellcast adds automatic zooms)");
    // Ten keys in all; a detail added to the tool changes this count.
    EXPECT_EQ(plain.size(), 10u);

    const json edits = toolJson(server, 2, "get_recording", {{"id", "Edited"}})["edits"];
    EXPECT_EQ(edits["zooms"], json::parse(
        R"([{"id": "Z1", "start": 0.12, "end": 1.01, "scale": 2, "focusX": 0.25, "parkCursor": true}])"))
        << "times rounded to 2 places; keys the file lacks are left out";
    EXPECT_EQ(edits["typing_speedups"], json::parse(R"([{"id": "T1", "start": 0.3, "end": 0.9, "pace": 3}])"));
    // The string beside this cut is dropped, and the id the file lacks is reported as an empty
    // string.
    EXPECT_EQ(edits["cuts"], json::parse(R"([{"id": "", "start": 1.5, "end": 1.75, "transition": "hard"}])"));
    EXPECT_EQ(edits["hidden_cursor"], json::array());
    EXPECT_EQ(edits["splits"], json({1.25}));
}

// The journal a take killed 2.6 s in leaves beside a movie that holds 2 s of it: the take's
// first frame at host time 100, no line naming its sound tracks (the kill came first), and
// entries no take writes.
void writeKilledJournal(const RecordingProject& project)
{
    // With the finished record gone, the journal is the sole source of pointer data, as after a
    // take that was killed.
    fs::remove(project.folder / "cursor.cast");
    std::ofstream journal(project.folder / "cursor.journal");
    journal << "{\"quellcastPointerJournal\":1}\n"
            << R"({"take":{"screenWidth":1e308,"screenHeight":720,"captureMode":"area"}})" "\n"
            << R"({"s":[99.5,0.5,0.5,0]})" "\n"
            << R"({"firstScreenFrame":100})" "\n";
    // Writes 27 samples, from 100 to 102.6. With the first frame at 100 and 2 s of movie, 100 to
    // 102 are the 21 on the picture and 102.1 to 102.6 are the 6 past its end. The stream's
    // six-digit default prints 102 exactly, so the last good sample lands on the edge and not
    // beside it.
    for (int i = 0; i <= 26; ++i)
        journal << "{\"s\":[" << 100 + i * 0.1 << ",0.5,0.5,0]}\n";
    // Good and absurd entries alternate. What must survive is the press at 0.5 s, the key at 0.7 s
    // and the pause from 0.8 to 1.1 s. The sample at 101 has a good time but an impossible
    // position. The NaN line counts as an entry left out, while the unclosed last line counts as
    // unreadable.
    journal << R"({"s":[-999999995,0.5,0.5,0]})" "\n"
            << R"({"s":[1e308,0.5,0.5,0]})" "\n"
            << R"({"s":[101,1e300,0.5,0]})" "\n"
            << R"({"c":[100.5,0.5,0.5,0]})" "\n"
            << R"({"c":[1e308,0.5,0.5,0]})" "\n"
            << R"({"k":[-50,0]})" "\n"
            << R"({"k":[100.7,0]})" "\n"
            << R"({"pause":[110,102]})" "\n"
            << R"({"pause":[100.8,101.1]})" "\n"
            << R"({"s":[NaN,0.5,0.5,0]})" "\n"
            << R"({"s":[101.2,0.5)";
}

TEST(RecordingTools, ATakeThatNeverEndedIsListedAndReadAsTheAppReadsIt)
{
    AgentHome home;
    fixtures::FixtureSpec spec;
    spec.name = "Killed";
    spec.duration = 2;
    const auto killed = makePackage(home.recordingsFolder(), spec);
    writeKilledJournal(killed);
    spec.name = "Recording";
    const auto recording = makePackage(home.recordingsFolder(), spec);
    writeKilledJournal(recording);

    ServerProcess server(home.environment());
    {
        // A take still writing its journal holds its lock: it is no recording yet, and its
        // journal is left alone.
        const files::FileLock live(recording.folder / "cursor.journal", std::chrono::milliseconds(0));
        // Without the lock this take would look like the killed one, and the checks in this block
        // would prove nothing. The lock is released at the end of the block.
        ASSERT_TRUE(live.held());
        const json rows = toolJson(server, 1, "list_recordings", json::object());
        ASSERT_EQ(rows.size(), 1u) << rows.dump(2);
        EXPECT_EQ(rows[0]["id"], "Killed");
        EXPECT_EQ(rows[0]["length_seconds"], 2.0) << "nothing past the movie's end";
        EXPECT_EQ(rows[0]["audio"], json({"system"})) << "the movie's own sound tracks";
        EXPECT_TRUE(fs::exists(recording.folder / "cursor.journal"));
        EXPECT_FALSE(fs::exists(recording.folder / "cursor.cast"));
    }
    // Listing turns the journal of a take that is no longer being written into a record, and the
    // journal goes away.
    EXPECT_FALSE(fs::exists(killed.folder / "cursor.journal"));

    // By name, by folder name and by path: one recording with one length, as the list says.
    for (const std::string& id : {std::string("Recording"), std::string("Recording.quellcast"), recording.folder.string()}) {
        // The lock is released by now, so the take that was missing from the list is accepted. The
        // three spellings must agree on every detail.
        const json details = toolJson(server, 2, "get_recording", {{"id", id}});
        EXPECT_EQ(details["id"], "Recording") << id;
        EXPECT_EQ(details["length_seconds"], 2.0) << id;
        EXPECT_EQ(details["audio"], json({"system"})) << id;
        EXPECT_EQ(details["clicks"], 1) << id;
        EXPECT_EQ(details["keystrokes"], 1) << id;
        ASSERT_EQ(details["pauses"].size(), 1u) << "a pause that ends before it starts is left out";
        // Subtracting 100 from 100.8 in floating point doesn't give exactly 0.8, hence the
        // tolerance.
        EXPECT_NEAR(details["pauses"][0][0].get<double>(), 0.8, 1e-9);
        EXPECT_NEAR(details["pauses"][0][1].get<double>(), 1.1, 1e-9);
        // The journal's height of 720 was plausible, but the pair is replaced as a whole because
        // of its width.
        EXPECT_EQ(details["screen_points"], json({160, 90})) << "a size no screen has is the movie's";
    }
    const json rows = toolJson(server, 3, "list_recordings", json::object());
    ASSERT_EQ(rows.size(), 2u);
    for (const json& row : rows)
        EXPECT_EQ(row["length_seconds"], 2.0) << row.dump();

    // The record holds nothing absurd for a tool to repeat.
    server.call(4, "get_summary", {{"id", "Killed"}});
    const std::string summary = firstText(server.awaitResponse(4));
    // Twelve digits in a row would appear if a value such as 1e300 were printed in full. The
    // search for -999 looks for the sample at -999999995.
    EXPECT_FALSE(std::regex_search(summary, std::regex("[0-9]{12}"))) << summary;
    EXPECT_EQ(summary.find("-999"), std::string::npos) << summary;

    const auto log = files::readFile(home.logFile());
    ASSERT_TRUE(log);
    // 21 samples on the picture and the one just before it; left out: the screen size, 10
    // samples (6 past the end, 4 absurd or not a number), a press, a key, a pause. The cut last
    // line is unreadable.
    EXPECT_NE(log->find("was made from its journal: 22 samples up to 2.00 s, 14 entries outside the movie's time, not "
                        "finite or pauses of no length left out, 1 unreadable lines left out"),
              std::string::npos)
        << *log;
}

} // namespace
} // namespace qc::test
