// The editing tools through the real server on pipes: each tool's main path, the sentences its
// argument errors give, and what lands in "edits.cast".
#include "EditTakes.h"

#include <gtest/gtest.h>

namespace qc::test {
namespace {

// Googletest builds a fresh fixture for each TEST_F, so each test gets its own home and takes and
// no edit carries over. The tests start the ServerProcess themselves, after SetUp, which leaves
// room to rearrange files on disk before the server runs.
class EditTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 10 s length is quoted in many expected sentences ("0 to 10.00 s"), and the key times
        // below decide the counts in the typing test. Changing either means changing those
        // expectations too.
        auto spec = smallSpec("Take", 10);
        // Typing from 5 s: three characters, one taken back with a delete, then four more.
        for (auto [t, kind] : std::vector<std::pair<double, std::int64_t>>{
                 {5.0, 0}, {5.2, 0}, {5.4, 0}, {5.6, 1}, {5.8, 0}, {6.0, 0}, {6.2, 3}, {6.4, 0}})
            spec.keys.push_back({t, kind});
        // makeEditTake's default writes "{}" as the edits, which makes the take count as opened in
        // the editor.
        take = makeEditTake(home, spec);
        // With std::nullopt no edits file is written, so this take stands for a recording the
        // editor has not opened yet. Edit tools must refuse it and must not create the file.
        never = makeEditTake(home, smallSpec("Never", 2), std::nullopt);
    }

    AgentHome home;
    RecordingProject take;
    RecordingProject never;
};

// An edits file that is a link to a file anyone may write (planted, or left by a copy): the save
// replaces the link with a file of the user's alone and neither writes through it nor takes the
// target's mode.
TEST_F(EditTools, AnEditsFileThatIsALinkIsReplacedAndLendsNoMode)
{
    // The order matters: the real edits file is moved away first, so its "{}" becomes the target's
    // content, and only then is the path free for the link.
    const std::filesystem::path edits = take.url(RecordingProject::DataFile::edits);
    const std::filesystem::path target = home.home() / "anyone.cast";
    std::filesystem::rename(edits, target);
    // A rename keeps the file's mode, so 0666 is set explicitly. It has to differ from the
    // owner-only mode expected after the save, or a mode copied from the target would go
    // unnoticed.
    std::filesystem::permissions(target, std::filesystem::perms(0666));
    std::filesystem::create_symlink(target, edits);
    ServerProcess server(home.environment());
    const Reply added = callTool(server, "add_zoom", {{"id", "Take"}, {"start", 1}, {"end", 3}});
    ASSERT_FALSE(added.failed) << added.text;
    // symlink_status looks at the path itself. Plain status would follow a surviving link and
    // report the target as a regular file, and the check would pass wrongly.
    const auto after = std::filesystem::symlink_status(edits);
    EXPECT_EQ(after.type(), std::filesystem::file_type::regular);
    EXPECT_EQ(after.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The target must still hold the "{}" it had before the call. A save that wrote through the
    // link would have put the new zoom here.
    const auto kept = files::readFile(target);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "{}");
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all, std::filesystem::perms(0666));
    // Reading through the take's own path shows that the new file holds the zoom, not just that
    // the link is gone.
    EXPECT_EQ(editsOf(take).zooms.size(), 1u);
}

TEST_F(EditTools, ArgumentErrorsAnswerWithTheirSentenceAndSaveNothing)
{
    ServerProcess server(home.environment());
    // This block at 1 to 3 s and the cut at 7 to 8 s are there for the refusals below to collide
    // with or to name by id.
    const std::string zoom = idAfter(callTool(server, "add_zoom", {{"id", "Take"}, {"start", 1}, {"end", 3}}).text,
                                     "Added zoom block ");
    const std::string cut = idAfter(callTool(server, "cut", {{"id", "Take"}, {"start", 7}, {"end", 8}, {"exact", true}}).text,
                                    " as ");
    // idAfter gives an empty string when the prefix is missing, so a failed call stops the test
    // here instead of feeding an empty id into the cases.
    ASSERT_EQ(zoom.size(), 36u);
    ASSERT_EQ(cut.size(), 36u);
    // Taken after the two successful calls, so any later difference comes from a call that should
    // have been refused.
    const std::string before = editsText(take);

    const std::string within = "Times must be within the recording (0 to 10.00 s).";
    // Most rows break one rule by a narrow margin: 2 to 2.099 s lasts 0.099 s against a minimum of
    // 0.1, and 2.98 to 5 s runs 0.02 s into the zoom ending at 3. The row with both a bad scale
    // and a bad mode fixes the order of checks, scale first. Trimming to a start of 7.5 would cut
    // 0 to 7.5 s, which runs into the cut at 7. Passing the zoom's id to restore_cut shows that an
    // id only counts for its own kind of edit.
    const std::vector<Refusal> cases{
        {"add_zoom", {{"id", "Never"}, {"start", 0}, {"end", 1}},
         "Open this recording in Quellcast once first (that sets up its automatic zooms), then edit it here."},
        {"add_zoom", {{"id", "Nobody"}, {"start", 0}, {"end", 1}}, "No recording \u201cNobody\u201d. list_recordings shows the ids."},
        {"add_zoom", {{"id", "Take"}, {"start", 4}}, "Give start and end, in seconds of the recording."},
        {"add_zoom", {{"id", "Take"}, {"start", "4"}, {"end", 6}}, "Give start and end, in seconds of the recording."},
        {"add_zoom", {{"id", "Take"}, {"start", 4}, {"end", 4.4}}, "It must last at least 0.5 s."},
        {"add_zoom", {{"id", "Take"}, {"start", 9}, {"end", 10.02}}, within},
        {"add_zoom", {{"id", "Take"}, {"start", -0.01}, {"end", 2}}, within},
        {"add_zoom", {{"id", "Take"}, {"start", 4}, {"end", 6}, {"scale", 10.5}, {"mode", "zoomy"}}, "scale must be 1.1 to 10."},
        {"add_zoom", {{"id", "Take"}, {"start", 4}, {"end", 6}, {"mode", "zoomy"}}, "mode is auto, follow, typing or manual."},
        {"add_zoom", {{"id", "Take"}, {"start", 4}, {"end", 6}, {"edges", "wrap"}},
         "edges is stop, extend, mirror, soft_mirror or backdrop."},
        {"add_zoom", {{"id", "Take"}, {"start", 4}, {"end", 6}, {"edge_trim", 30.5}}, "edge_trim is 0 to 30 points."},
        {"add_zoom", {{"id", "Take"}, {"start", 2.98}, {"end", 5}},
         "That overlaps the zoom block at 1.00\u20133.00 s. Change or remove that one first."},
        {"update_zoom", {{"id", "Take"}, {"zoom_id", zoom + "X"}}, "No such zoom block. get_recording lists the ids."},
        {"remove_zoom", {{"id", "Take"}, {"zoom_id", "ALL"}}, "No such zoom block. get_recording lists the ids."},
        {"cut", {{"id", "Take"}, {"start", 2}, {"end", 2.099}}, "It must last at least 0.1 s."},
        {"cut", {{"id", "Take"}, {"start", 7.5}, {"end", 9}},
         "That overlaps the cut at 7.00\u20138.00 s. Change or remove that one first."},
        {"cut", {{"id", "Take"}, {"start", 2}, {"end", 3}, {"transition", "fade"}},
         "transition must be glide, hard_cut, continuous, slide or app_switch."},
        {"cut", {{"id", "Take"}, {"start", 2}, {"end", 3}, {"direction", "sideways"}},
         "direction must be auto, left, right, up, down, up_left, up_right, down_left or down_right."},
        {"cut", {{"id", "Take"}, {"start", 2}, {"end", 3}, {"transition_length", 1.51}},
         "transition_length must be 0.2 to 1.5 seconds."},
        {"update_cut", {{"id", "Take"}, {"cut_id", cut}, {"start", 8.5}},
         "A cut is at least 0.1 s, within 0 to 10.00 s, and ends after it starts."},
        {"update_cut", {{"id", "Take"}, {"cut_id", cut}, {"start", -1}, {"exact", true}},
         "A cut is at least 0.1 s, within 0 to 10.00 s."},
        {"update_cut", {{"id", "Take"}, {"cut_id", cut}, {"transition_length", 0.19}},
         "transition_length must be 0.2 to 1.5 seconds."},
        {"restore_cut", {{"id", "Take"}, {"cut_id", zoom}}, "No such cut. get_recording lists the ids."},
        {"trim", {{"id", "Take"}, {"start", 3}, {"end", 3.4}}, "Keep at least 0.5 s, within 0 to 10.00 s."},
        {"trim", {{"id", "Take"}, {"start", 7.5}}, "That overlaps the cut at 7.00\u20138.00 s. Change or remove that one first."},
        {"speed_up_typing", {{"id", "Take"}, {"start", 5}, {"end", 5.29}}, "It must last at least 0.3 s."},
        {"speed_up_typing", {{"id", "Take"}, {"start", 5}, {"end", 6}, {"pace", 30.1}},
         "pace must be 6 to 30 keystrokes per second."},
        {"remove_typing_speedup", {{"id", "Take"}, {"typing_id", "nothing"}},
         "No such typing speed-up. get_recording lists the ids."},
        {"hide_cursor", {{"id", "Take"}, {"start", 1}, {"end", 1.29}}, "It must last at least 0.3 s."},
        {"show_cursor", {{"id", "Take"}}, "No such hidden-cursor block. get_recording lists the ids."},
    };
    // No common id is passed, because the rows name different recordings themselves.
    expectRefusals(server, cases);
    EXPECT_EQ(editsText(take), before) << "a failing tool writes nothing";
    // Being refused must not leave an edits file behind either, since its presence would make the
    // take look opened.
    EXPECT_FALSE(std::filesystem::exists(never.url(RecordingProject::DataFile::edits)));

    // Names are matched exactly.
    EXPECT_EQ(callTool(server, "Add_zoom", {{"id", "Take"}}).text, "Unknown tool Add_zoom.");
}

// Times arrive as decimals: 5.1 - 5.0 is a hair under 0.1 in binary, yet a span of the minimum
// written in round numbers lasts its minimum. A real hair under is still refused.
TEST_F(EditTools, RoundSpansLastTheirMinimumAndAHairUnderIsRefused)
{
    ServerProcess server(home.environment());
    struct Case {
        std::string tool;
        json arguments;
        std::string refusal; // empty: accepted
    };
    // The accepted rows are spans whose binary difference falls just short: 5.3 - 5.0, 1.4 - 1.1
    // and 2.3 - 1.8 all come out slightly under 0.3, 0.3 and 0.5. The refused rows are short by a
    // real 0.0001 s. Accepted spans of one kind are kept apart, so that no row fails for
    // overlapping.
    const std::vector<Case> cases{
        {"hide_cursor", {{"start", 5.0}, {"end", 5.3}}, ""},
        {"hide_cursor", {{"start", 1.1}, {"end", 1.4}}, ""},
        {"hide_cursor", {{"start", 6.0}, {"end", 6.2999}}, "It must last at least 0.3 s."},
        {"speed_up_typing", {{"start", 5.0}, {"end", 5.3}}, ""},
        {"speed_up_typing", {{"start", 7.0}, {"end", 7.2999}}, "It must last at least 0.3 s."},
        {"cut", {{"start", 5.0}, {"end", 5.1}, {"exact", true}}, ""},
        {"cut", {{"start", 8.0}, {"end", 8.0999}, {"exact", true}}, "It must last at least 0.1 s."},
        {"add_zoom", {{"start", 1.8}, {"end", 2.3}, {"edge_trim", 0}}, ""},
        {"add_zoom", {{"start", 3.6}, {"end", 4.0999}}, "It must last at least 0.5 s."},
    };
    for (const Case& c : cases) {
        // The row is const and is printed in the failure messages, so the id goes into a copy.
        json arguments = c.arguments;
        arguments["id"] = "Take";
        const Reply reply = callTool(server, c.tool, arguments);
        // An empty refusal means the call must succeed. The reply's text is compared only for
        // refused rows, as success sentences carry generated ids.
        EXPECT_EQ(reply.failed, !c.refusal.empty()) << c.tool << " " << c.arguments.dump() << ": " << reply.text;
        if (!c.refusal.empty()) {
            EXPECT_EQ(reply.text, c.refusal) << c.tool << " " << c.arguments.dump();
        }
    }
    const EditDocument document = editsOf(take);
    // The counts match the accepted rows: two hides and one each of the others. They also show
    // that the refused rows stored nothing.
    EXPECT_EQ(document.cursorHides.size(), 2u);
    EXPECT_EQ(document.typing.size(), 1u);
    EXPECT_EQ(document.cuts.size(), 1u);
    EXPECT_EQ(document.zooms.size(), 1u);

    // The tools that change a span keep the same measure.
    const std::string hide = document.cursorHides[0].id.string();
    // 7.1 to 7.4 s is clear of both stored blocks, 1.1 to 1.4 and 5.0 to 5.3, so it makes no
    // difference which of them is first in the list.
    EXPECT_EQ(callTool(server, "update_cursor_hide", {{"id", "Take"}, {"hide_id", hide}, {"start", 7.1}, {"end", 7.4}}).text,
              "The cursor is now hidden 7.10\u20137.40 s." + std::string(saved));
    const std::string cut = document.cuts[0].id.string();
    // 9.1 - 9.0 is again slightly under 0.1 in binary, so update_cut needs the same tolerance as
    // cut.
    const Reply moved = callTool(server, "update_cut", {{"id", "Take"}, {"cut_id", cut}, {"start", 9.0}, {"end", 9.1}, {"exact", true}});
    EXPECT_FALSE(moved.failed) << moved.text;
    // rfind with position 0 can only match at the very start, so this is a "starts with" test. The
    // rest of the reply is left open.
    EXPECT_EQ(moved.text.rfind("Cut " + cut + " is now 9.00\u20139.10 s.", 0), 0u) << moved.text;
}

// JSON true and false read as 1 and 0 where a tool takes a number; a number beyond a double's
// range is valid JSON, and the request carrying it gets its answer, by its id, in the tool's
// own words.
TEST_F(EditTools, BooleansReadAsNumbersAndHugeNumbersAreRefusedByTheTool)
{
    ServerProcess server(home.environment());
    // true becomes 1, which is below 1.1, so the answer is the range sentence and not a complaint
    // about the type.
    const Reply scale = callTool(server, "add_zoom", {{"id", "Take"}, {"start", 6}, {"end", 8}, {"scale", true}});
    EXPECT_EQ(scale.text, "scale must be 1.1 to 10.");
    const Reply untrimmed = callTool(server, "add_zoom", {{"id", "Take"}, {"start", 6}, {"end", 8}, {"edge_trim", false}});
    EXPECT_EQ(untrimmed.text.rfind("Added zoom block ", 0), 0u) << untrimmed.text;
    // One block means that the refused scale stored nothing. It also has to be an ASSERT, because
    // the next line indexes the list.
    ASSERT_EQ(editsOf(take).zooms.size(), 1u);
    EXPECT_EQ(editsOf(take).zooms[0].edgeTrim, 0);

    const std::string before = editsText(take);
    // These requests are written out as text because a json value holds such a number as a double,
    // where it overflows and cannot be written back as the same number. The ids are chosen by hand
    // and stay clear of callTool's, which start at 1001.
    struct Case {
        int id;
        std::string line;
        std::string sentence;
    };
    // 1e400 and a row of 400 nines both exceed the largest double, about 1.8e308. The negative one
    // puts the end before the start, so hide_cursor answers with its minimum length. In the last
    // row the same characters appear inside a string and as a real number: the string must come
    // back unchanged in the sentence, and the unknown recording is reported before the impossible
    // start.
    const std::vector<Case> cases{
        {71, R"({"jsonrpc":"2.0","id":71,"method":"tools/call","params":{"name":"cut","arguments":{"id":"Take","start":2,"end":1e400}}})",
         "Times must be within the recording (0 to 10.00 s)."},
        {72, R"({"jsonrpc":"2.0","id":72,"method":"tools/call","params":{"name":"hide_cursor","arguments":{"id":"Take","start":1,"end":-1E+400}}})",
         "It must last at least 0.3 s."},
        {73, R"({"jsonrpc":"2.0","id":73,"method":"tools/call","params":{"name":"add_zoom","arguments":{"id":"Take","start":0.5,"end":2,"scale":)"
             + std::string(400, '9') + "}}}",
         "scale must be 1.1 to 10."},
        // A string that reads like such a number stays as it is.
        {74, R"({"jsonrpc":"2.0","id":74,"method":"tools/call","params":{"name":"add_zoom","arguments":{"id":"Take \"1e400\"","start":1e400,"end":2}}})",
         "No recording \u201cTake \"1e400\"\u201d. list_recordings shows the ids."},
    };
    for (const Case& c : cases) {
        server.sendLine(c.line);
        const json response = server.awaitResponse(c.id);
        // A top-level "error" would be a JSON-RPC failure of the request itself. What is wanted is
        // a normal result marked as a tool error, which carries the tool's own sentence.
        EXPECT_FALSE(response.contains("error")) << c.line;
        EXPECT_TRUE(isToolError(response)) << c.line;
        EXPECT_EQ(firstText(response), c.sentence) << c.line;
    }
    EXPECT_EQ(editsText(take), before);
}

TEST_F(EditTools, ZoomBlocksAreAddedChangedAndRemovedWithTheirTimingInTheEditedVideo)
{
    ServerProcess server(home.environment());
    // Scale, mode and edges are left out so that the reply shows their defaults: 2.0×, auto and
    // extend. The odd end and the out-of-range focus are checked in the stored document below.
    const Reply added = callTool(server, "add_zoom", {{"id", "Take"}, {"start", 2}, {"end", 4.005}, {"focus_x", 1.7}});
    ASSERT_FALSE(added.failed) << added.text;
    const std::string id = idAfter(added.text, "Added zoom block ");
    // The trim is measured from the corners of the fixture's pictures, whose top holds a bar
    // of dark and bright cells.
    const auto trimAt = added.text.find("edges extend (trim ");
    ASSERT_NE(trimAt, std::string::npos) << added.text;
    // The 5 is the length of " pt).", so the piece runs from "edges extend" to the full stop.
    // Taking the measured trim from the reply keeps its value out of the test, and the update
    // further down must repeat the same piece.
    const std::string trim = added.text.substr(trimAt, added.text.find(" pt).") + 5 - trimAt);
    // The end is stored as 4.005 but printed with two decimals as 4.00. The zoom-in takes the
    // first 0.5 s of the run and the zoom-out the last 0.5 s.
    EXPECT_EQ(added.text, "Added zoom block " + id + ": 2.00\u20134.00 s, 2.0\u00d7, auto, " + trim +
                              " In the edited video its run (1 block) zooms in 2.00\u20132.50 s and zooms out 3.50\u20134.00 s."
                              " The cursor isn't polished yet: once the cuts and blocks are set, run polish for a demo-clean cursor."
                              + std::string(saved));
    auto document = editsOf(take);
    ASSERT_EQ(document.zooms.size(), 1u);
    EXPECT_EQ(document.zooms[0].end, 4.005) << "an end just past a block's is kept; only the recording's end is a bound";
    // The requested 1.7 is clamped to the edge of the picture instead of being refused, unlike an
    // out-of-range scale.
    EXPECT_EQ(document.zooms[0].focusX, 1);
    EXPECT_EQ(document.zooms[0].edges, ZoomSegment::EdgeStyle::extend);

    // A second block touching the first joins its run; the reply gives the whole run.
    const Reply second = callTool(server, "add_zoom", {{"id", "Take"}, {"start", 4.005}, {"end", 6}, {"edge_trim", 0},
                                                       {"edges", "stop"}, {"mode", "manual"}, {"focus_y", 0.25}});
    // The new block starts at exactly the stored end, 4.005. Joined, the two make one run from 2
    // to 6 s that zooms in once at 2.00 and out once at 5.50, with nothing in between. Only
    // focus_y was given, so focus_x shows its default of 0.50.
    ASSERT_FALSE(second.failed) << second.text;
    EXPECT_NE(second.text.find(": 4.00\u20136.00 s, 2.0\u00d7, manual at (0.50, 0.25), edges stop."), std::string::npos) << second.text;
    EXPECT_NE(second.text.find("its run (2 blocks) zooms in 2.00\u20132.50 s and zooms out 5.50\u20136.00 s."), std::string::npos)
        << second.text;

    // Lower case finds the block; only the given fields change.
    std::string lower = id;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // Times and edges are not mentioned in this call, so the reply must show the old span and the
    // old trim next to the new scale and mode. It also gives the id in its original case.
    const Reply updated = callTool(server, "update_zoom", {{"id", "Take"}, {"zoom_id", lower}, {"scale", 3},
                                                           {"mode", "typing"}, {"park_cursor", true}, {"park_cursor_start", true}});
    ASSERT_FALSE(updated.failed) << updated.text;
    EXPECT_EQ(updated.text.rfind("Zoom block " + id + " is now 2.00\u20134.00 s, 3.0\u00d7, typing, cursor brought to the "
                                 "text's start and end, " + trim, 0), 0u) << updated.text;
    // Moving the first block off the second breaks their run: the reply warns with both short ids.
    const Reply moved = callTool(server, "update_zoom", {{"id", "Take"}, {"zoom_id", id}, {"end", 3.5}});
    ASSERT_FALSE(moved.failed) << moved.text;
    // Ending at 3.5 leaves a gap up to 4.005. Short ids are the first 8 characters; only the first
    // block's is checked here.
    EXPECT_NE(moved.text.find("Warning: zoom blocks " + id.substr(0, 8) + " \u2192 "), std::string::npos) << moved.text;

    // "all" stands for every block only in lower case: the refusal test sends "ALL" and gets the
    // answer for an unknown id.
    const Reply removed = callTool(server, "remove_zoom", {{"id", "Take"}, {"zoom_id", "all"}});
    EXPECT_EQ(removed.text, "Removed all 2 zoom blocks." + std::string(saved));
    EXPECT_TRUE(editsOf(take).zooms.empty());
    // The server also logs each such edit on standard error, with the tool and the recording's
    // folder name.
    EXPECT_NE(server.standardError().find("quellcast mcp: remove_zoom on Take.quellcast"), std::string::npos);
}

TEST_F(EditTools, CutsMarkTheirEdgesAndTrimCutsBothEnds)
{
    ServerProcess server(home.environment());
    const Reply slide = callTool(server, "cut", {{"id", "Take"}, {"start", 2.5}, {"end", 3.5}, {"transition", "slide"}, {"exact", true}});
    ASSERT_FALSE(slide.failed) << slide.text;
    const std::string id = idAfter(slide.text, " as ");
    EXPECT_EQ(slide.text.rfind("Cut 2.50\u20133.50 s (1.00 s, slide transition) as " + id + ". The picture across it: ", 0), 0u)
        << slide.text;
    auto document = editsOf(take);
    ASSERT_EQ(document.cuts.size(), 1u);
    // No length was given, so this is the slide's default.
    EXPECT_EQ(document.cuts[0].transitionLength, 0.8);
    // Each cut leaves a mark at both of its edges in the splits list. The rest of the test follows
    // how these marks are shared and removed.
    EXPECT_EQ(document.splits, (std::vector<double>{2.5, 3.5}));

    // A cut that starts where the first ends shares its mark; moving an edge moves a zoom that met it.
    ASSERT_FALSE(callTool(server, "add_zoom", {{"id", "Take"}, {"start", 3.5}, {"end", 5}}).failed);
    // This cut lies inside the zoom just added and is still accepted, so only edits of the same
    // kind are checked for overlap here. Its start reuses the mark at 3.5, giving three marks, not
    // four.
    const Reply next = callTool(server, "cut", {{"id", "Take"}, {"start", 3.5}, {"end", 3.7}, {"exact", true}});
    ASSERT_FALSE(next.failed) << next.text;
    const std::string nextId = idAfter(next.text, " as ");
    EXPECT_EQ(editsOf(take).splits, (std::vector<double>{2.5, 3.5, 3.7}));
    const Reply hard = callTool(server, "update_cut", {{"id", "Take"}, {"cut_id", id}, {"transition", "hard_cut"}});
    ASSERT_FALSE(hard.failed) << hard.text;
    EXPECT_NE(hard.text.find(". Cut " + id + " is now a hard cut."), std::string::npos) << hard.text;
    EXPECT_EQ(editsOf(take).cuts[0].transitionLength, 0.8) << "a hard cut keeps the length";
    // Switching to app_switch without a length gives 1.20 s, so the 0.8 kept through the hard cut
    // is not carried over.
    const Reply app = callTool(server, "update_cut", {{"id", "Take"}, {"cut_id", id}, {"transition", "app_switch"}});
    EXPECT_NE(app.text.find("Cut " + id + " now has a app_switch 1.20 s transition."), std::string::npos) << app.text;

    EXPECT_EQ(callTool(server, "restore_cut", {{"id", "Take"}, {"cut_id", id}}).text, "Restored the cut." + std::string(saved));
    EXPECT_EQ(editsOf(take).splits, (std::vector<double>{3.5, 3.7})) << "the other cut still needs 3.5";
    // With the second cut gone nothing needs 3.5 or 3.7 any more, so both marks go with it.
    ASSERT_FALSE(callTool(server, "restore_cut", {{"id", "Take"}, {"cut_id", nextId}}).failed);
    document = editsOf(take);
    EXPECT_TRUE(document.splits.empty());
    EXPECT_TRUE(document.cuts.empty());

    // The 0.03 s before the start is shorter than the 0.1 s a cut must last, and no cut is made
    // for it. Only 9 to 10 s is removed, and it leaves a single mark at 9, because the recording's
    // own end gets none.
    const Reply trimmed = callTool(server, "trim", {{"id", "Take"}, {"start", 0.03}, {"end", 9}});
    ASSERT_FALSE(trimmed.failed) << trimmed.text;
    EXPECT_EQ(trimmed.text.rfind("Trimmed: cut 9.00\u201310.00 s (", 0), 0u) << trimmed.text;
    document = editsOf(take);
    ASSERT_EQ(document.cuts.size(), 1u);
    EXPECT_EQ(document.splits, (std::vector<double>{9}));
    // Without start and end the tool has nothing to do and says so; the existing cut is no
    // obstacle.
    EXPECT_EQ(callTool(server, "trim", {{"id", "Take"}}).text.rfind("Nothing to trim.", 0), 0u);
}

TEST_F(EditTools, TypingSpeedUpsHidesAndClearing)
{
    ServerProcess server(home.environment());
    // The pace is sent as a string. The call still succeeds, but the reply speaks of 14 keys/s,
    // not 20.
    const Reply typing = callTool(server, "speed_up_typing", {{"id", "Take"}, {"start", 5}, {"end", 6.4}, {"pace", "20"}});
    ASSERT_FALSE(typing.failed) << typing.text;
    const std::string id = idAfter(typing.text, " keys/s (");
    // The seven keys are those from 5.0 to 6.2 s. The typo is the character at 5.4 together with
    // the delete at 5.6, hence two keystrokes.
    EXPECT_EQ(typing.text.rfind("Typing 5.00\u20136.40 s plays at 14 keys/s (" + id + "): 7 keys, 1 typo cut (2 keystrokes), ", 0), 0u)
        << "the key at 6.4 s lies at the stretch's end and is not counted: " << typing.text;
    EXPECT_NE(typing.text.find(" s shorter."), std::string::npos);
    ASSERT_EQ(editsOf(take).typing.size(), 1u);
    // Starting 0.02 s before the first stretch ends is already an overlap.
    const Reply overlap = callTool(server, "speed_up_typing", {{"id", "Take"}, {"start", 6.38}, {"end", 7}, {"remove_typos", false}});
    EXPECT_EQ(overlap.text, "That overlaps the typing speed-up at 5.00\u20136.40 s. Change or remove that one first.");
    // Starting exactly at 6.4 is allowed. The one key it counts is the one at 6.4 that the first
    // stretch left out, so touching stretches count a key once.
    const Reply kept = callTool(server, "speed_up_typing", {{"id", "Take"}, {"start", 6.4}, {"end", 7}, {"remove_typos", false}});
    EXPECT_NE(kept.text.find(": 1 keys, typos kept, "), std::string::npos) << kept.text;
    EXPECT_EQ(callTool(server, "remove_typing_speedup", {{"id", "Take"}, {"typing_id", id}}).text,
              "Removed the typing speed-up." + std::string(saved));

    const Reply hidden = callTool(server, "hide_cursor", {{"id", "Take"}, {"start", 1}, {"end", 1.3}});
    const std::string hide = idAfter(hidden.text, "1.00\u20131.30 s (");
    EXPECT_EQ(hidden.text, "The cursor is hidden 1.00\u20131.30 s (" + hide + ")." + std::string(saved));
    // A start sent as the string "0" is passed over and the old 1.00 stays, while the numeric end
    // takes effect.
    EXPECT_EQ(callTool(server, "update_cursor_hide", {{"id", "Take"}, {"hide_id", hide}, {"start", "0"}, {"end", 2}}).text,
              "The cursor is now hidden 1.00\u20132.00 s." + std::string(saved));
    // The new end would leave 1.0 to 1.2 s, only 0.2 s, so the change is refused and the block
    // stays at 1 to 2 s. The next block can therefore start at 2 and touch it.
    EXPECT_EQ(callTool(server, "update_cursor_hide", {{"id", "Take"}, {"hide_id", hide}, {"end", 1.2}}).text,
              "A hidden-cursor block is at least 0.3 s, within 0 to 10.00 s.");
    ASSERT_FALSE(callTool(server, "hide_cursor", {{"id", "Take"}, {"start", 2}, {"end", 3}}).failed);
    EXPECT_EQ(callTool(server, "hide_cursor", {{"id", "Take"}, {"start", 2.98}, {"end", 4}}).text,
              "That overlaps the hidden-cursor block at 2.00\u20133.00 s. Change or remove that one first.");
    EXPECT_EQ(callTool(server, "show_cursor", {{"id", "Take"}, {"hide_id", hide}}).text,
              "Removed the hidden-cursor block." + std::string(saved));

    // One typing stretch and the hide at 2 to 3 s are still stored from above. With this zoom,
    // clear_edits has something of three kinds to remove.
    ASSERT_FALSE(callTool(server, "add_zoom", {{"id", "Take"}, {"start", 1}, {"end", 2}}).failed);
    const Reply cleared = callTool(server, "clear_edits", {{"id", "Take"}});
    EXPECT_EQ(cleared.text, "Cleared every edit: no zooms, cuts, typing speed-ups, cursor path edits or webcam sections; "
                            "subtitles off. The cursor is hidden while typing again (1 block)." + std::string(saved));
    const auto document = editsOf(take);
    EXPECT_TRUE(document.zooms.empty());
    EXPECT_TRUE(document.typing.empty());
    // The hide at 2 to 3 s is gone and a typing hide has taken its place. It runs from the first
    // key at 5.0 to 6.8, which is 0.4 s after the last key at 6.4.
    ASSERT_EQ(document.cursorHides.size(), 1u);
    EXPECT_DOUBLE_EQ(document.cursorHides[0].start, 5.0);
    EXPECT_DOUBLE_EQ(document.cursorHides[0].end, 6.8);
    EXPECT_TRUE(document.typingHidesAdded);
}

TEST_F(EditTools, TheListNamesTheEditToolsAfterTheInsightOnesAndMarksClearingDestructive)
{
    ServerProcess server(home.environment());
    // tools/list is not a tool call, so it is sent directly. Its id of 1 cannot clash with
    // callTool's.
    server.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}});
    const json tools = server.awaitResponse(1)["result"]["tools"];
    std::vector<std::string> names;
    for (const json& tool : tools)
        names.push_back(tool["name"]);
    const std::vector<std::string> edit{"add_zoom", "update_zoom", "remove_zoom", "cut", "update_cut", "restore_cut",
                                        "speed_up_typing", "remove_typing_speedup", "hide_cursor", "show_cursor",
                                        "update_cursor_hide", "clear_edits", "trim"};
    const auto batch = std::find(names.begin(), names.end(), "batch");
    ASSERT_NE(batch, names.end());
    // The 13 is the length of the list above, so a tool added among these needs both changed. The
    // order counts as well, and whatever follows the thirteen is not looked at.
    EXPECT_EQ(std::vector<std::string>(batch + 1, batch + 1 + 13), edit);
    // This runs over every listed tool, not just the editing ones. Tools that remove a single kind
    // of edit, such as remove_zoom, must not carry the hint.
    for (const json& tool : tools)
        EXPECT_EQ(tool["annotations"]["destructiveHint"], tool["name"] == "clear_edits") << tool["name"];
}

} // namespace
} // namespace qc::test
