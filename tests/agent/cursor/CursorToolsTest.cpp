// The pointer's look and its path, rest by rest, through the real server on pipes: refused
// arguments, what lands in "edits.cast", the recorded rests' fixed ids and the polished state.
#include "EditTakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

namespace qc::test {
namespace {

// The parsed id is dereferenced directly, so the text has to be a well-formed UUID.
CursorKeyframe rest(const char* id, double arrive, double depart, double x, double y)
{
    CursorKeyframe k(arrive, depart, x, y);
    k.id = *Uuid::parse(id);
    return k;
}

// Written in capitals because the expected replies are compared with these texts letter for
// letter. They are fixed so that the sentences naming a point can be written out in the tests.
constexpr const char* A = "AAAAAAAA-0000-4000-8000-000000000001";
constexpr const char* B = "BBBBBBBB-0000-4000-8000-000000000002";
constexpr const char* C = "CCCCCCCC-0000-4000-8000-000000000003";

// Each test gets a fresh home with two takes. "Take" has a click and its recorded pointer movement
// but no stored rests, while "Path" already has the three rests A, B and C in its edits. The tests
// start their own servers, so files can be prepared before a server first reads them.
class CursorTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto spec = smallSpec("Take", 10);
        // The click at 2.0 s is what the polish test ignores and what the gesture test has to
        // finish in front of.
        spec.clicks.push_back(ClickEvent{2.0, 0.5, 0.5, 0});
        take = makeEditTake(home, spec);
        path = makeEditTake(home, smallSpec("Path", 10));
        EditDocument document = editsOf(path);
        // The gaps from 1 to 3 s and from 4 to 6 s are what the tests rely on: a new rest fits
        // into them, and a changed time that reaches past them runs into a neighbour.
        document.cursorKeyframes = std::vector{rest(A, 0, 1, 0.1, 0.1), rest(B, 3, 4, 0.5, 0.5), rest(C, 6, 7, 0.9, 0.9)};
        writeEdits(path, document);
    }

    // Writes the edits file directly instead of through a tool, so a test can set up states, or
    // change them under a running server. The temporary stream is closed when the statement ends,
    // so the next call to a server finds the whole document.
    static void writeEdits(const RecordingProject& project, const EditDocument& document)
    {
        std::ofstream(project.url(RecordingProject::DataFile::edits)) << document.encode().value();
    }

    AgentHome home;
    RecordingProject take;
    RecordingProject path;
};

// Covers wrong types, unknown words, values just past a limit and times that collide with
// neighbouring rests. The replies are whole sentences, so a change of wording in the server has to
// be matched here.
TEST_F(CursorTools, RefusedArgumentsAnswerWithTheirSentenceAndSaveNothing)
{
    ServerProcess server(home.environment());
    // Rows hold a tool, its arguments and the full reply; the take's name is left out and given to
    // expectRefusals. The first row breaks two rules and expects the size sentence, which fixes
    // the order of the checks. Several values lie just outside a limit: 0.99 against 1 for size,
    // 40.5 against 40 points, and a depart of 6.01 against C's arrival at 6.
    const std::vector<Refusal> cases{
        {"set_cursor", {{"size", 9}, {"smoothing", "fast"}}, "size must be 1 to 4."},
        {"set_cursor", {{"size", 0.99}}, "size must be 1 to 4."},
        {"set_cursor", {{"smoothing", "fast"}}, "smoothing is off, snappy, smooth or slow."},
        {"set_cursor", {{"path", "curvy"}}, "path is straight or natural."},
        {"set_cursor", {{"ignore_moves_under", 40.5}}, "ignore_moves_under must be 0 to 40 points."},
        {"set_cursor_point", {{"point_id", std::string(A) + "X"}}, "No such point. get_cursor_path lists them."},
        {"set_cursor_point", {{"point_id", A}, {"timebase", "wall"}},
         "timebase is source (recording seconds) or output (the edited video's time, as on the timeline)."},
        {"set_cursor_point", {{"point_id", A}, {"x", 1.01}}, "x is 0 to 1 of the screen."},
        {"set_cursor_point", {{"point_id", A}, {"y", -0.01}}, "y is 0 to 1 of the screen."},
        {"set_cursor_point", {{"point_id", B}, {"depart", 2.5}}, "depart (2.50 s) is before arrive (3.00 s) in the recording."},
        {"set_cursor_point", {{"point_id", B}, {"arrive", 0.9}},
         std::string("It would arrive (0.90 s) before the point before it leaves (1.00 s, ") + A + "): change that one first."},
        {"set_cursor_point", {{"point_id", B}, {"depart", 6.01}},
         std::string("It would leave (6.01 s) after the next point arrives (6.00 s, ") + C + "): change that one first."},
        {"add_cursor_point", {{"x", 0.5}, {"y", 0.5}, {"arrive", 2}}, "Give arrive and depart (depart at or after arrive)."},
        {"add_cursor_point", {{"x", 0.5}, {"y", 0.5}, {"arrive", 2}, {"depart", 1.5}},
         "Give arrive and depart (depart at or after arrive)."},
        {"add_cursor_point", {{"x", 0.5}, {"arrive", 1.5}, {"depart", 2}}, "x and y are 0 to 1 of the screen."},
        {"add_cursor_point", {{"x", 0.5}, {"y", 0.5}, {"arrive", 0.99}, {"depart", 2}},
         std::string("That overlaps the rest ") + A + " (0.00\u20131.00 s of the recording): shorten it first with set_cursor_point."},
        {"remove_cursor_points", {{"point_ids", {A, B, C}}}, "At least one point has to stay."},
        {"remove_cursor_points", {{"point_ids", {"nonsense"}}}, "Give point ids from get_cursor_path."},
        {"remove_cursor_points", {{"point_ids", {A, "DDDDDDDD-0000-4000-8000-000000000004"}}},
         "Give point ids from get_cursor_path (1 not found; the path may have changed)."},
        {"move_cursor_point", {{"point_id", A}, {"x", 0.5}}, "x and y are 0 to 1 of the screen."},
        {"move_cursor_point", {{"point_id", "nonsense"}, {"x", 0.5}, {"y", 0.5}}, "No such point. get_cursor_path lists them."},
        {"set_cursor_motion", {{"motion", "curve"}}, "motion is straight or arc."},
        {"set_cursor_motion", {{"motion", "arc"}, {"bend", 0.41}}, "bend must be 0.05 to 0.4."},
    };
    // The raw text is compared rather than the decoded document, so even a rewrite with the same
    // meaning would show up.
    const std::string before = editsText(path);
    expectRefusals(server, cases, "Path");
    EXPECT_EQ(editsText(path), before);
}

// One server makes a chain of edits, each step building on the one before. The number of rests
// goes from 3 to 4 with the added point, to 3 after the removal and to 2 after the clean-up, so
// steps cannot be reordered without changing the expected counts.
TEST_F(CursorTools, LookAndPathEditsLandInTheEdits)
{
    ServerProcess server(home.environment());
    // The words in capitals show that letter case does not matter, and size 4 and 0 points are
    // limits that are still accepted. click_ripple is given as a text instead of a boolean: the
    // call succeeds and the setting is false afterwards.
    Reply reply = callTool(server, "set_cursor", {{"id", "Path"}, {"size", 4}, {"smoothing", "SLOW"}, {"path", "NATURAL"},
                                                  {"ignore_moves_under", 0}, {"shadow", false}, {"click_ripple", "yes"}});
    EXPECT_EQ(reply.text, std::string("Cursor settings saved.") + saved);
    EditDocument document = editsOf(path);
    EXPECT_EQ(document.settings.size, 4);
    EXPECT_EQ(document.settings.smoothing, SmoothingPreset::slow);
    EXPECT_EQ(document.settings.pathStyle, PathStyle::natural);
    EXPECT_FALSE(document.settings.shadow);
    EXPECT_FALSE(document.settings.clickRipple);

    // A depart equal to the next arrive touches; giving a place pins the rest.
    reply = callTool(server, "set_cursor_point", {{"id", "Path"}, {"point_id", "bbbbbbbb-0000-4000-8000-000000000002"},
                                                  {"x", 0.25}, {"depart", 6}});
    // The id was sent in lower case and comes back in capitals. y was not given and keeps its 0.5,
    // and without a cut the recording's times equal those of the edited video.
    EXPECT_EQ(reply.text, std::string("Point ") + B + ": rests at (0.250, 0.500) from 3.00 to 6.00 s of the recording "
                          "(3.00\u20136.00 s of the edited video), leaving exactly then; pinned (kept through polish)." + saved);
    // Fills the gap exactly, from A's depart at 1 to B's arrive at 3; touching on both sides is no
    // overlap. With pin set to false the new rest stays open to change by polish.
    reply = callTool(server, "add_cursor_point", {{"id", "Path"}, {"x", 0.3}, {"y", 0.7}, {"arrive", 1}, {"depart", 3}, {"pin", false}});
    ASSERT_FALSE(reply.failed) << reply.text;
    EXPECT_NE(reply.text.find(", leaving exactly then; not pinned (polish may change it)."), std::string::npos) << reply.text;
    document = editsOf(path);
    ASSERT_EQ(document.cursorKeyframes->size(), 4u);
    // The new rest is placed by time, not appended: it comes after A, which moves B to index 2.
    EXPECT_EQ((*document.cursorKeyframes)[1].arrive, 1);
    EXPECT_TRUE((*document.cursorKeyframes)[1].exactDepart);
    EXPECT_TRUE((*document.cursorKeyframes)[2].pinned);

    // The repeated A counts once, and the malformed "junk" is passed over because a usable id is
    // left. A well-formed id that is not in the path is refused instead, as the table of refusals
    // shows.
    reply = callTool(server, "remove_cursor_points", {{"id", "Path"}, {"point_ids", {A, A, "junk"}}});
    EXPECT_EQ(reply.text, std::string("Removed 1 point: the cursor now goes straight past it. 3 left.") + saved);
    reply = callTool(server, "move_cursor_point", {{"id", "Path"}, {"point_id", C}, {"x", 0.2}, {"y", 0.4}});
    EXPECT_EQ(reply.text, std::string("The cursor now rests at (0.20, 0.40) from 6.00 to 7.00 s.") + saved);
    reply = callTool(server, "set_cursor_motion", {{"id", "Path"}, {"motion", "ARC"}, {"bend", 0.4}});
    EXPECT_EQ(reply.text, std::string("The cursor now moves in arcs between rests.") + saved);
    document = editsOf(path);
    // The motion belongs to the single rests, so the tool has to write it to all that remain. A
    // bend of 0.4 is the upper limit and is accepted, where 0.41 is refused.
    for (const CursorKeyframe& k : *document.cursorKeyframes) {
        EXPECT_EQ(k.motion, KeyframeMotion::arc);
        EXPECT_EQ(k.bend, 0.4);
    }
    reply = callTool(server, "clean_up_cursor_path", {{"id", "Path"}});
    EXPECT_FALSE(reply.failed) << reply.text;
    // Searching backwards from position 0 can match at the start and nowhere else, so this tests
    // the beginning of the reply and leaves the rest open.
    EXPECT_EQ(reply.text.rfind("Removed 1 point without a click; 2 left.", 0), 0u) << reply.text;

    document = editsOf(path);
    // Planted in the file while the server runs, so the reset has something to clear besides the
    // rests. It also requires the server to pick up edits that it did not save itself.
    document.ignoredClicks = {2.0};
    writeEdits(path, document);
    reply = callTool(server, "reset_cursor_path", {{"id", "Path"}});
    EXPECT_EQ(reply.text, std::string("Back to the recorded cursor movement.") + saved);
    document = editsOf(path);
    EXPECT_FALSE(document.cursorKeyframes);
    EXPECT_TRUE(document.ignoredClicks.empty());
}

// Recorded rests have ids that follow from their place, so a client can name one before anything
// is stored. The first edit has to store the whole recorded path under those same ids, or ids
// listed earlier would stop working.
TEST_F(CursorTools, TheFirstEditOfARecordedPathKeepsTheRecordedRestsAndTheirIds)
{
    ServerProcess server(home.environment());
    const std::string first = "00000000-0000-4000-8000-000000000000";
    // No field to change is sent. The call still turns the recorded path into stored rests, and as
    // no place was given the point stays unpinned.
    const Reply reply = callTool(server, "set_cursor_point", {{"id", "Take"}, {"point_id", first}});
    ASSERT_FALSE(reply.failed) << reply.text;
    EXPECT_NE(reply.text.find("; not pinned (polish may change it)."), std::string::npos) << reply.text;
    const EditDocument document = editsOf(take);
    ASSERT_TRUE(document.cursorKeyframes);
    // With fewer than two rests the loop below would not show that the numbering counts up.
    ASSERT_GE(document.cursorKeyframes->size(), 2u);
    for (std::size_t i = 0; i < document.cursorKeyframes->size(); ++i) {
        char id[40];
        // The index fills the last group with twelve digits, so the rest at index 3 ends in
        // 000000000003. The text takes 36 characters and a terminator, which fits the buffer of
        // 40.
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012zu", i);
        EXPECT_EQ((*document.cursorKeyframes)[i].id.string(), id);
        EXPECT_FALSE((*document.cursorKeyframes)[i].pinned);
    }
}

// The two tools differ on purpose here: set_cursor_point with a place pins the rest and keeps the
// path polished, while move_cursor_point counts as a hand edit that ends the polished state.
TEST_F(CursorTools, APolishedPathStaysPolishedAroundAPinnedPointAndSaysWhenAHandEditEndsIt)
{
    EditDocument document = editsOf(path);
    // A path counts as polished while the stored rests equal this copy, so setting them equal
    // gives the state after a polish without running one.
    document.polishedPath = document.cursorKeyframes;
    writeEdits(path, document);
    ServerProcess server(home.environment());
    const std::string note = " This hand edit turns off automatic re-polishing";

    Reply reply = callTool(server, "set_cursor_point", {{"id", "Path"}, {"point_id", B}, {"x", 0.4}});
    EXPECT_EQ(reply.text.find(note), std::string::npos) << reply.text;
    document = editsOf(path);
    // The edit has to change both lists alike; a change to the rests alone would make them differ
    // and end the polished state.
    EXPECT_EQ(document.polishedPath, document.cursorKeyframes);

    reply = callTool(server, "move_cursor_point", {{"id", "Path"}, {"point_id", C}, {"x", 0.2}, {"y", 0.4}});
    EXPECT_NE(reply.text.find(note), std::string::npos) << reply.text;
    // The same kind of edit again says nothing, because the path stopped being polished with the
    // first move. The note belongs to the change of state, not to the tool.
    reply = callTool(server, "move_cursor_point", {{"id", "Path"}, {"point_id", C}, {"x", 0.3}, {"y", 0.4}});
    EXPECT_EQ(reply.text.find(note), std::string::npos) << reply.text;
}

TEST_F(CursorTools, ThePathListingGivesEditedVideoTimesAndFlagsWhatACutHides)
{
    EditDocument document = editsOf(path);
    // The cut from 2.5 to 7.5 s swallows B at 3 to 4 s and C at 6 to 7 s whole, and leaves A at 0
    // to 1 s in front of it. It thus gives one visible rest, two hidden ones and a move with
    // nothing left to show.
    CutEdit cut;
    cut.start = 2.5;
    cut.end = 7.5;
    cut.transition = CutEdit::Transition::hard;
    document.cuts = {cut};
    (*document.cursorKeyframes)[0].pinned = true;
    (*document.cursorKeyframes)[2].circleRadius = 0.05;
    writeEdits(path, document);
    ServerProcess server(home.environment());

    Reply reply = callTool(server, "get_cursor_path", {{"id", "Path"}});
    ASSERT_FALSE(reply.failed) << reply.text;
    const json listing = json::parse(reply.text);
    EXPECT_EQ(listing["edited"], true);
    EXPECT_EQ(listing["motion"], "straight");
    const json& points = listing["points"];
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]["id"], A);
    EXPECT_EQ(points[0]["pinned"], true);
    EXPECT_EQ(points[0]["arrive_out"], 0);
    // The move out of the first rest waits until 1.2 s before the next arrival.
    EXPECT_EQ(points[0]["leaves"], 1.8);
    // The move starts before the cut at 2.5 s, so its time in the edited video is the same as in
    // the recording.
    EXPECT_EQ(points[0]["leaves_out"], 1.8);
    // A time inside the cut has no place in the edited video and is listed as null, not moved to
    // the cut's edge.
    EXPECT_TRUE(points[1]["arrive_out"].is_null());
    EXPECT_TRUE(points[1]["leaves_out"].is_null());
    // The radius was the one circle value set; the height follows it and the loops come out as 1.
    EXPECT_EQ(points[2]["circle"], json::parse(R"({"radius": 0.05, "height": 0.05, "loops": 1.0})"));
    // The last rest has no move after it, so the field is absent altogether. That differs from the
    // null of a move that exists but is hidden.
    EXPECT_FALSE(points[2].contains("leaves_out"));
    const json notes = listing["notes"];
    // Looks for a whole note with the exact text, wherever it stands in the list, so neither the
    // order of the notes nor further notes matter.
    const auto has = [&notes](const std::string& text) {
        return std::find(notes.begin(), notes.end(), json(text)) != notes.end();
    };
    // B's move starts 1.2 s before C arrives: 6.00 − 1.2 = 4.80. The stretch from 4.80 to 6.00 s
    // lies wholly inside the cut, which leaves 0.00 s of it in the video.
    EXPECT_TRUE(has(std::string("The move from ") + B + " to " + C + " (4.80–6.00 s of the recording) is cut down to "
                    "0.00 s in the video: the cursor jumps. Set the first point's depart (exact) or the next one's arrive "
                    "outside the cut with set_cursor_point.")) << notes.dump();
    EXPECT_TRUE(has(std::string(B) + " rests inside a cut (not shown).")) << notes.dump();
    EXPECT_TRUE(has(std::string(C) + " rests inside a cut (not shown).")) << notes.dump();
    EXPECT_EQ(editsOf(path), document) << "the listing saves nothing";

    // An unedited path lists the recorded rests under their fixed ids, never drawn elsewhere.
    reply = callTool(server, "get_cursor_path", {{"id", "Take"}});
    ASSERT_FALSE(reply.failed) << reply.text;
    const json recorded = json::parse(reply.text);
    EXPECT_EQ(recorded["edited"], false);
    ASSERT_FALSE(recorded["points"].empty());
    EXPECT_EQ(recorded["points"][0]["id"], "00000000-0000-4000-8000-000000000000");
    for (const json& row : recorded["points"])
        EXPECT_FALSE(row.contains("drawn")) << row.dump();
    // Listing a recorded path must not store it; until a first edit the take has no rests of its
    // own.
    EXPECT_FALSE(editsOf(take).cursorKeyframes);
}

// The server keeps what it read of a take between calls; a movie or pointer record replaced
// meanwhile answers as a server that never saw the old one does.
TEST_F(CursorTools, AMovieOrPointerRecordReplacedBetweenCallsIsReadAgain)
{
    namespace fs = std::filesystem;
    EditDocument document = editsOf(path);
    document.cursorHides = {CursorHide{Uuid::make(), 3.2, 3.6}};
    writeEdits(path, document);
    // Supplies a shorter movie and its pointer record to put in the place of Path's own files.
    const RecordingProject shorter = makeEditTake(home, smallSpec("Shorter", 5));
    // The same edit is sent each time, so replies differ because of the replaced files and not
    // because of the arguments.
    const json point{{"id", "Path"}, {"point_id", C}, {"x", 0.6}};
    ServerProcess server(home.environment());
    // These first calls make the server read the files, so that there is something kept from them
    // when they are replaced.
    const Reply listed = callTool(server, "get_cursor_path", {{"id", "Path"}});
    ASSERT_FALSE(listed.failed) << listed.text;
    Reply set = callTool(server, "set_cursor_point", point);
    EXPECT_NE(set.text.find("(6.00\u20137.00 s of the edited video)"), std::string::npos) << set.text;

    // Written again in place, and replaced by another file.
    fs::copy_file(shorter.screenURL(), path.screenURL(), fs::copy_options::overwrite_existing);
    // Copied next to the take first, then renamed over the old record. The path then names a
    // different file, while the movie above keeps its file and gets new contents; a check for
    // changes has to notice both.
    fs::copy_file(shorter.url(RecordingProject::DataFile::cursor), home.recordingsFolder() / "cursor.cast");
    fs::rename(home.recordingsFolder() / "cursor.cast", path.url(RecordingProject::DataFile::cursor));
    const Reply relisted = callTool(server, "get_cursor_path", {{"id", "Path"}});
    set = callTool(server, "set_cursor_point", point);
    EXPECT_NE(relisted.text, listed.text);
    // C rests from 6 to 7 s, past the end of the new movie, so both times are held to 5.00.
    EXPECT_NE(set.text.find("(5.00\u20135.00 s of the edited video)"), std::string::npos) << set.text;

    // A second server that has read nothing yet gives the reference answers. Repeating the edit is
    // harmless, since it sets the value that is already stored.
    ServerProcess fresh(home.environment());
    EXPECT_EQ(callTool(fresh, "get_cursor_path", {{"id", "Path"}}).text, relisted.text);
    EXPECT_EQ(callTool(fresh, "set_cursor_point", point).text, set.text);
}

// Follows one take through the whole life of a polished path: polished, changed by pinned points,
// polished again after a cut, and finally left alone once a hand edit has ended that state.
TEST_F(CursorTools, PolishKeepsPinnedPointsAndEditsRepolishAPolishedPath)
{
    ServerProcess server(home.environment());
    // A given time is matched to a nearby click: 2.06 is too far from the click at 2.0 and is
    // refused, while 2.05 is accepted. What gets stored is the click's own time, 2.0, not the time
    // that was sent.
    Reply reply = callTool(server, "polish", {{"id", "Take"}, {"ignore_clicks", {2.06}}});
    EXPECT_EQ(reply.text, "ignore_clicks: each time must be a click's time (get_summary lists the clicks).");
    reply = callTool(server, "polish", {{"id", "Take"}, {"ignore_clicks", {2.05}}});
    ASSERT_FALSE(reply.failed) << reply.text;
    EXPECT_EQ(reply.text.rfind("Polished: ", 0), 0u) << reply.text;
    EditDocument document = editsOf(take);
    ASSERT_TRUE(document.cursorKeyframes);
    // Right after a polish the rests and the polished copy are the same, which is how later edits
    // recognise that the path may be polished again.
    EXPECT_EQ(document.cursorKeyframes, document.polishedPath);
    EXPECT_EQ(document.ignoredClicks, std::vector<double>{2.0});

    // Points set by hand are pinned, keep the path polished and survive the re-polish a cut
    // brings.
    const std::string first = document.cursorKeyframes->front().id.string();
    const std::string last = document.cursorKeyframes->back().id.string();
    // The test pins two separate points, so the polish has to have left at least two rests.
    ASSERT_NE(first, last);
    for (const auto& [id, x, y] : {std::tuple{first, 0.05, 0.95}, std::tuple{last, 0.9, 0.1}}) {
        reply = callTool(server, "set_cursor_point", {{"id", "Take"}, {"point_id", id}, {"x", x}, {"y", y}});
        ASSERT_FALSE(reply.failed) << reply.text;
    }
    EXPECT_EQ(editsOf(take).cursorKeyframes, editsOf(take).polishedPath);

    reply = callTool(server, "cut", {{"id", "Take"}, {"start", 4}, {"end", 5}, {"exact", true}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // The cut changes the timeline, so the server polishes again by itself and says so in the
    // reply to the cut.
    EXPECT_NE(reply.text.find(" The cursor was polished again to fit this change."), std::string::npos) << reply.text;
    document = editsOf(take);
    EXPECT_EQ(document.cursorKeyframes, document.polishedPath);
    // Looks a rest up by id, because a new polish may add or drop others and so shift the
    // positions.
    const auto find = [](const EditDocument& d, const std::string& id) -> std::optional<CursorKeyframe> {
        for (const CursorKeyframe& k : *d.cursorKeyframes)
            if (k.id.string() == id)
                return k;
        return std::nullopt;
    };
    ASSERT_TRUE(find(document, first));
    // Compared exactly, since a pinned value has to come through as it was sent and not as a
    // recomputed neighbour.
    EXPECT_EQ(find(document, first)->y, 0.95);
    EXPECT_TRUE(find(document, first)->pinned);
    ASSERT_TRUE(find(document, last));
    EXPECT_EQ(find(document, last)->x, 0.9);

    // A hand edit ends it: the next edit says why it leaves the path alone.
    reply = callTool(server, "move_cursor_point", {{"id", "Take"}, {"point_id", last}, {"x", 0.8}, {"y", 0.2}});
    EXPECT_NE(reply.text.find("This hand edit turns off automatic re-polishing"), std::string::npos) << reply.text;
    // Bringing the cut material back would call for a new polish too, but the move before it ended
    // the polished state. The reply has to explain why the path was left as it is.
    reply = callTool(server, "restore_cut", {{"id", "Take"}, {"cut_id", editsOf(take).cuts[0].id.string()}});
    EXPECT_NE(reply.text.find(" The cursor was not re-polished: its path was edited by hand since polish (reset_cursor_path, "
                              "then polish, to redo it)."), std::string::npos) << reply.text;
    EXPECT_EQ(find(editsOf(take), last)->x, 0.8);
}

// Here the points are pinned before the first polish, where the test above pins them after one.
TEST_F(CursorTools, PointsAddedAndSetByHandSurviveAPolish)
{
    ServerProcess server(home.environment());
    // Two calls pin a point here: the added one because pin is not turned off, and B because it is
    // given a place. The added rest from 1.5 to 2.5 s lies free in the gap between A and B.
    const std::string added = idAfter(callTool(server, "add_cursor_point",
                                               {{"id", "Path"}, {"x", 0.3}, {"y", 0.6}, {"arrive", 1.5}, {"depart", 2.5}}).text,
                                      "Added ");
    // A UUID's text has 36 characters; this stops the test when the reply held no id to look for
    // later.
    ASSERT_EQ(added.size(), 36u);
    ASSERT_FALSE(callTool(server, "set_cursor_point", {{"id", "Path"}, {"point_id", B}, {"x", 0.45}, {"arrive", 3.2}}).failed);
    const Reply reply = callTool(server, "polish", {{"id", "Path"}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // The two counted are the added point and B. A and C were not touched and may be changed or
    // dropped by the polish.
    EXPECT_NE(reply.text.find(" (2 pinned kept as set)."), std::string::npos) << reply.text;
    const EditDocument document = editsOf(path);
    EXPECT_EQ(document.cursorKeyframes, document.polishedPath);
    // Searched by id, as the polish may change how many rests stand before these two.
    const auto held = [&document](const std::string& id) -> std::optional<CursorKeyframe> {
        for (const CursorKeyframe& k : *document.cursorKeyframes)
            if (k.id.string() == id)
                return k;
        return std::nullopt;
    };
    ASSERT_TRUE(held(added));
    EXPECT_EQ(held(added)->x, 0.3);
    EXPECT_EQ(held(added)->arrive, 1.5);
    ASSERT_TRUE(held(B));
    EXPECT_EQ(held(B)->x, 0.45);
    // The moved arrival has to survive as well as the place, so pinning protects times too.
    EXPECT_EQ(held(B)->arrive, 3.2);
}

TEST_F(CursorTools, GestureCirclesASpotAndMakesRoomForIt)
{
    ServerProcess server(home.environment());
    struct Case {
        json arguments;
        std::string sentence;
    };
    // The first box reaches 0.9 + 0.102 = 1.002, just past the right edge. A circle from 1.4 s
    // would have to end by 1.65 s to leave 0.35 s before the click at 2.00 s, which is 0.25 s and
    // under the least of 0.5 s. One from 9 s would run its usual 2 s past the end.
    const std::vector<Case> cases{
        {{{"time", 5}, {"x", 0.5}, {"y", 0.5}, {"gesture", "square"}}, "gesture is circle."},
        {{{"time", 5}, {"box", {0.9, 0.1, 0.102, 0.1}}}, "box is [x, y, w, h], 0 to 1 of the screen."},
        {{{"time", 5}, {"box", {0.1, 0.1, 0.1}}}, "box is [x, y, w, h], 0 to 1 of the screen."},
        {{{"time", 5}}, "Give time, and box, or x and y as 0 to 1 of the screen."},
        {{{"time", 5}, {"x", 1.01}, {"y", 0}}, "Give time, and box, or x and y as 0 to 1 of the screen."},
        {{{"time", 5}, {"x", 0.5}, {"y", 0.5}, {"duration", 10.5}}, "duration must be 0.5 to 10 s."},
        {{{"time", 5}, {"x", 0.5}, {"y", 0.5}, {"radius", 0.25}}, "radius must be 0.01 to 0.2 of the screen's width."},
        {{{"time", 5}, {"x", 0.5}, {"y", 0.5}, {"loops", 4.5}}, "loops must be 0.5 to 4."},
        {{{"time", 5}, {"x", 0.5}, {"y", 0.5}, {"timebase", "wall"}},
         "timebase is source (recording seconds) or output (the edited video's time, as on the timeline)."},
        {{{"time", 1.4}, {"x", 0.5}, {"y", 0.5}},
         "There's a click at 2.00 s of the recording: start the circle earlier so it can finish (0.5 s at least) before it."},
        {{{"time", 9}, {"x", 0.5}, {"y", 0.5}}, "That's outside the video (9.00 s of the recording)."},
    };
    const std::string before = editsText(take);
    for (const Case& c : cases) {
        // The case is constant, so the take's name is added to a copy; the failure messages print
        // the arguments as written in the table.
        json arguments = c.arguments;
        arguments["id"] = "Take";
        const Reply reply = callTool(server, "add_cursor_gesture", arguments);
        EXPECT_TRUE(reply.failed) << c.arguments.dump();
        EXPECT_EQ(reply.text, c.sentence) << c.arguments.dump();
    }
    EXPECT_EQ(editsText(take), before);

    // A click 1.5 s in shortens the circle so the pointer lands on it in time.
    Reply reply = callTool(server, "add_cursor_gesture", {{"id", "Take"}, {"time", 0.5}, {"x", 1.0}, {"y", 0.0}, {"loops", 1.5}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // Without the click the circle would take 2 s and end at 2.5 s. It ends at 2.00 − 0.35 = 1.65
    // s instead and keeps its 1.5 turns, so it goes round faster.
    EXPECT_EQ(reply.text.rfind("The cursor circles (1.00, 0.00), radius 0.04, 1.5 times round, from 0.50 to 1.65 s of the "
                               "recording. It ends at 1.65 s so the cursor lands on the click at 2.00 s just before the page "
                               "reacts. Point id ", 0), 0u) << reply.text;
    EditDocument document = editsOf(take);
    ASSERT_TRUE(document.cursorKeyframes);
    // Found by its radius, which is above zero for a circling rest and not for a plain one.
    const auto ring = std::find_if(document.cursorKeyframes->begin(), document.cursorKeyframes->end(),
                                   [](const CursorKeyframe& k) { return k.circleRadius > 0; });
    ASSERT_NE(ring, document.cursorKeyframes->end());
    EXPECT_EQ(ring->circleLoops, 1.5);
    // The other rests have to be gone 0.35 s before the circle starts, by 0.15 s, or arrive at
    // least 0.25 s after it ends, from 1.90 s. The 1e-9 allows for rounding in these sums, and the
    // circle itself is left out by its address.
    for (const CursorKeyframe& k : *document.cursorKeyframes)
        if (&k != &*ring)
            EXPECT_TRUE(k.depart <= 0.5 - 0.35 + 1e-9 || k.arrive >= 1.65 + 0.25 - 1e-9) << k.arrive << "-" << k.depart;

    // The reply's sentences each end with a full stop, the id's too.
    const std::string point = idAfter(reply.text, "Point id ");
    ASSERT_EQ(point.size(), 36u) << reply.text;
    EXPECT_TRUE(reply.text.ends_with("Point id " + point + "." + saved)) << reply.text;

    // In the edited video's time, a circle that would run past the video's end is refused as
    // one in the recording's time is, never cut short without a word; one that ends on the
    // last frame fits.
    const std::string pathEdits = editsText(path);
    // With the usual 2 s, a start at 9.3 ends at 11.3 and one at 8.02 ends at 10.02, both past the
    // end at 10 s; -0.5 lies before the start.
    for (const double time : {9.3, 8.02, -0.5}) {
        reply = callTool(server, "add_cursor_gesture",
                         {{"id", "Path"}, {"time", time}, {"x", 0.5}, {"y", 0.5}, {"timebase", "output"}});
        EXPECT_TRUE(reply.failed) << time;
        char expected[96];
        // The sentence repeats the requested time with two decimals, so 9.3 has to appear as 9.30.
        std::snprintf(expected, sizeof expected, "That's outside the video (%.2f s of the edited video).", time);
        EXPECT_EQ(reply.text, expected);
    }
    EXPECT_EQ(editsText(path), pathEdits);
    reply = callTool(server, "add_cursor_gesture",
                     {{"id", "Path"}, {"time", 8}, {"x", 0.5}, {"y", 0.5}, {"timebase", "output"}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // 8 + 2 = 10 s meets the end exactly and is accepted at full length. Path has no cut, so both
    // time ranges in the reply agree.
    EXPECT_EQ(reply.text.rfind("The cursor circles (0.50, 0.50), radius 0.04, 1 time round, from 8.00 to 10.00 s of the "
                               "recording (8.00 to 10.00 s of the video). Point id ", 0), 0u) << reply.text;

    // A box too big for the cap says the oval was held smaller.
    reply = callTool(server, "add_cursor_gesture", {{"id", "Take"}, {"time", 6}, {"box", {0.1, 0.1, 0.8, 0.1}}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // Half the box's width is already 0.4, twice the cap of 0.2 that holds for a given radius. A
    // radius sent as an argument is refused beyond its limit, while one derived from a box is
    // reduced and the reply says so.
    EXPECT_NE(reply.text.find("radius 0.20, 1 time round"), std::string::npos) << reply.text;
    EXPECT_NE(reply.text.find(" it is held to 0.20, so it passes inside the box's corners."), std::string::npos) << reply.text;
}

} // namespace
} // namespace qc::test
