// Where the cut tools put a cut's edges: off the narration (a take whose microphone holds
// espeak-ng reading sentences) and, when asked, onto pictures that match across the cut.
#include "EditTakes.h"
#include "NarratedPackage.h"
#include "model/pointer/PointerJournal.h"
#include "speech/transcript/RecordingTranscript.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {
namespace {

// The fixture's picture is one colour a second, the colours repeating every 8 s: seconds 1 and
// 9 look alike, seconds 2 and 9 do not.
TEST(CutEdges, ASeamlessCutMovesToMatchingPicturesAndEveryCutSaysHowMuchItJumps)
{
    AgentHome home;
    const auto take = makeEditTake(home, smallSpec("Seam", 12));
    ServerProcess server(home.environment());

    const Reply plain = callTool(server, "cut", {{"id", "Seam"}, {"start", 2.2}, {"end", 9.4}, {"exact", true}});
    ASSERT_FALSE(plain.failed) << plain.text;
    EXPECT_NE(plain.text.find("s, glide transition) as "), std::string::npos) << plain.text;
    EXPECT_NE(plain.text.find(". The picture across it: a visible jump (0."), std::string::npos) << plain.text;
    EXPECT_NE(plain.text.find("; seamless: true may find edges where it doesn't show."), std::string::npos) << plain.text;
    const std::string id = idAfter(plain.text, " as ");

    const Reply seamless = callTool(server, "update_cut", {{"id", "Seam"}, {"cut_id", id}, {"seamless", true}, {"exact", true}});
    ASSERT_FALSE(seamless.failed) << seamless.text;
    EXPECT_EQ(seamless.text.rfind("Cut " + id + " is now 2.00\u20139.40 s. Moved to 2.00\u20139.40 s so it doesn't show: "
                                  "the picture across it went from 0.", 0), 0u) << seamless.text;
    const auto cuts = editsOf(take).cuts;
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_NEAR(cuts[0].start, 2.0, 1e-9);
    EXPECT_NEAR(cuts[0].end, 9.4, 1e-9);
    EXPECT_EQ(editsOf(take).splits.size(), 2u) << "the marks moved with the edges";

    // A cut from the very start has no join to judge.
    const Reply opening = callTool(server, "cut", {{"id", "Seam"}, {"start", 0.03}, {"end", 1}, {"seamless", true}});
    ASSERT_FALSE(opening.failed) << opening.text;
    EXPECT_EQ(opening.text.find("picture"), std::string::npos) << opening.text;
}

// Once get_activity has read the take, a cut's pictures come from the small pictures the server
// keeps of it: the cut lands and reads exactly as one whose pictures were decoded for it.
TEST(CutEdges, KeptPicturesOfTheTakeStandInForDecodedOnes)
{
    std::vector<std::string> replies;
    for (const bool readFirst : {false, true}) {
        AgentHome home;
        makeEditTake(home, smallSpec("Seam", 12));
        ServerProcess server(home.environment());
        if (readFirst)
            ASSERT_FALSE(callTool(server, "get_activity", {{"id", "Seam"}}).failed);
        std::string text;
        for (const json& arguments : {json{{"start", 2.2}, {"end", 9.4}, {"seamless", true}, {"exact", true}},
                                      json{{"start", 10.2}, {"end", 10.9}, {"exact", true}}}) {
            json call = arguments;
            call["id"] = "Seam";
            const Reply reply = callTool(server, "cut", call);
            ASSERT_FALSE(reply.failed) << reply.text;
            const std::string id = idAfter(reply.text, " as ");
            std::string shown = reply.text;
            shown.replace(shown.find(id), id.size(), "<id>");
            text += shown + "\n";
        }
        replies.push_back(text);
    }
    EXPECT_NE(replies[0].find("Moved to 2.00\u20139.40 s"), std::string::npos) << replies[0];
    EXPECT_EQ(replies[1], replies[0]);
}

// The take's movie has a key picture every 120 pictures, at 10 a second every 12 s: a call
// whose pictures lie after two of them decodes the two stretches at once, on two readers. What
// it answers is what the server answers once it keeps the take's small pictures (at 10 a
// second it keeps every picture). In the decoding run a pointer journal in the take's folder
// (as while it is being recorded) keeps the background reading off, so every call decodes its
// own pictures.
TEST(CutEdges, PicturesAfterTwoKeyPicturesReadAtOnceAsTheKeptOnes)
{
    std::vector<std::string> replies;
    for (const bool readFirst : {false, true}) {
        AgentHome home;
        const auto take = makeEditTake(home, smallSpec("Keys", 30));
        if (!readFirst)
            std::ofstream(take.folder / PointerJournal::fileName) << "";
        ServerProcess server(home.environment());
        if (readFirst)
            ASSERT_FALSE(callTool(server, "get_activity", {{"id", "Keys"}}).failed);
        std::string text;
        // The first call opens the take's readers; then a zoom whose three pictures lie
        // either side of 12 s, a cut whose settling pictures lie after 12 s, and a seamless
        // cut whose candidates lie either side of 24 s.
        for (const auto& [tool, arguments] : std::vector<std::pair<std::string, json>>{
                 {"cut", {{"start", 0.5}, {"end", 0.7}, {"exact", true}}},
                 {"add_zoom", {{"start", 11.0}, {"end", 13.0}}},
                 {"cut", {{"start", 11.5}, {"end", 11.9}, {"exact", true}}},
                 {"cut", {{"start", 23.6}, {"end", 24.3}, {"seamless", true}, {"exact", true}}}}) {
            json call = arguments;
            call["id"] = "Keys";
            const Reply reply = callTool(server, tool, call);
            ASSERT_FALSE(reply.failed) << reply.text;
            std::string shown = reply.text;
            // (Each new block's id, after "as" or "block", differs between the runs.)
            for (const std::string prefix : {" as ", "zoom block "})
                if (const auto at = shown.find(prefix); at != std::string::npos) {
                    const std::string id = idAfter(shown, prefix);
                    shown.replace(at + prefix.size(), id.size(), "<id>");
                }
            text += shown + "\n";
        }
        replies.push_back(text);
    }
    EXPECT_NE(replies[0].find(" pt)"), std::string::npos) << "the zoom measured a trim: " << replies[0];
    EXPECT_NE(replies[0].find("The picture across it"), std::string::npos) << replies[0];
    EXPECT_EQ(replies[1], replies[0]);
}

class Narration : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = speech::test::narratedPackage(home.recordingsFolder());
        ASSERT_TRUE(made) << "espeak-ng and ffmpeg make the narrated take";
        take = *made;
        std::ofstream(take.url(RecordingProject::DataFile::edits)) << "{}";
    }

    AgentHome home;
    RecordingProject take;
};

TEST_F(Narration, ACutStartingInsideAWordMovesOffItAndSaysSo)
{
    // "Welcome to the demo." is read from 0.5 s: 1.0 s lies inside it.
    ServerProcess server(home.environment());
    const Reply exact = callTool(server, "cut", {{"id", "Narrated"}, {"start", 1.0}, {"end", 3.0}, {"exact", true}});
    ASSERT_FALSE(exact.failed) << exact.text;
    EXPECT_EQ(exact.text.find("Voice:"), std::string::npos) << exact.text;
    ASSERT_FALSE(callTool(server, "restore_cut", {{"id", "Narrated"}, {"cut_id", idAfter(exact.text, " as ")}}).failed);

    const Reply moved = callTool(server, "cut", {{"id", "Narrated"}, {"start", 1.0}, {"end", 3.0}});
    ASSERT_FALSE(moved.failed) << moved.text;
    EXPECT_NE(moved.text.find(" Voice: start moved to "), std::string::npos) << moved.text;
    const auto cuts = editsOf(take).cuts;
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_GT(cuts[0].start, 1.0) << "the start waits for the word to finish: " << moved.text;
    EXPECT_NE(moved.text.find("start moved to " + f2(cuts[0].start) + " s"), std::string::npos) << moved.text;
    EXPECT_EQ(moved.text.rfind("Cut " + f2(cuts[0].start), 0), 0u) << "the reply gives the stored edges: " << moved.text;
}

TEST_F(Narration, WithATranscriptTheFirstWordInsideTheCutIsCutWhole)
{
    speech::RecordingTranscript transcript;
    transcript.language = "en";
    transcript.aligned = true;
    speech::RecordingTranscript::Segment sentence;
    sentence.words = {{"Welcome", 0.55, 0.95}, {"to", 0.95, 1.05}, {"the", 1.05, 1.15}, {"demo.", 1.15, 1.7}};
    sentence.start = 0.55;
    sentence.end = 1.7;
    sentence.text = "Welcome to the demo.";
    transcript.segments = {sentence};
    std::ofstream(take.url(RecordingProject::DataFile::transcript)) << transcript.encoded();

    ServerProcess server(home.environment());
    const Reply reply = callTool(server, "cut", {{"id", "Narrated"}, {"start", 1.0}, {"end", 3.0}});
    ASSERT_FALSE(reply.failed) << reply.text;
    EXPECT_EQ(reply.text.rfind("Cut 0.95\u2013", 0), 0u) << reply.text;
    EXPECT_NE(reply.text.find("start kept at 0.95 s so \"to\" is cut"), std::string::npos) << reply.text;
    EXPECT_EQ(reply.text.find("start moved"), std::string::npos) << "one note per edge: " << reply.text;
}

} // namespace
} // namespace qc::test
