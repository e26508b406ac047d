// The insight tools' table, the guide, the language check of a stored transcript and the
// answers of the tools that need what this build doesn't make yet.
#include "agent/client/ServerProcess.h"
#include "agent/insight/InsightTakes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Compared as the start of an answer, so a tool may add more after it.
constexpr const char* noTranscript = "No transcript yet: get_transcript makes one (a few seconds a minute of speech).";

// Builds a stored transcript in the layout the server reads. Sentence i starts at 2.5 * i seconds
// and lasts 2, and its word list stays empty, so the language check has only the sentence texts to
// go by.
json transcript(const std::string& language, const std::vector<std::string>& sentences)
{
    json segments = json::array();
    double t = 0;
    for (const std::string& sentence : sentences) {
        segments.push_back({{"start", t}, {"end", t + 2}, {"text", sentence}, {"words", json::array()}});
        t += 2.5;
    }
    // The version matters: the same transcript marked 8 is answered as if there were none.
    return {{"version", 9}, {"language", language}, {"segments", segments}, {"engine", "parakeet"}};
}

const std::vector<std::string> english{
    "So here you can see the main page of the app.",
    "Now I click on the button to sign in.",
    "Then we type the name and go to the next step.",
};
// The first sentence has a typographic apostrophe and the third a straight one, so both spellings
// pass through the check.
const std::vector<std::string> french{
    "Alors ici vous voyez la page principale de l\u2019application.",
    "Je clique sur le bouton pour se connecter.",
    "Ensuite on tape le nom et on passe \u00e0 l'\u00e9tape suivante.",
};

// Gives each test a fresh home with one small take named "Take" that has microphone sound. The
// tests then swap its transcript file under a running server and ask again.
class InsightTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::FixtureSpec spec;
        spec.name = "Take";
        // The take lasts 1 s although the transcripts run to 14.5 s; the language check is still
        // expected to report sentences beyond the take's end.
        spec.duration = 1;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 5;
        spec.micSound = true;
        auto made = fixtures::makeFixturePackage(home.recordingsFolder(), spec);
        // A fatal failure here keeps the test body from running, so the tests can rely on the take
        // being there.
        ASSERT_TRUE(made) << made.error();
        take = *made;
    }

    // Takes raw text rather than JSON so that a broken file can be stored too. The stream is a
    // temporary: it replaces the old content and is closed at the end of the statement, so the
    // file is complete before the next call to the server.
    void writeTranscript(const std::string& text) const
    {
        std::ofstream(take.url(RecordingProject::DataFile::transcript)) << text;
    }

    // Raises the id before sending, so the response awaited is the one to this call and not to an
    // earlier one. It returns the whole response, errors included, and leaves judging it to the
    // caller.
    json answer(ServerProcess& server, const std::string& tool, const json& arguments)
    {
        server.call(++id, tool, arguments);
        return server.awaitResponse(id);
    }

    AgentHome home;
    RecordingProject take;
    int id = 0;
};

TEST_F(InsightTools, TableAndGuide)
{
    ServerProcess server(home.environment());
    server.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}});
    const json tools = server.awaitResponse(1)["result"]["tools"];
    // Stops the test if the table is too short, since entries up to index 15 are read below.
    ASSERT_GE(tools.size(), 16u);
    std::vector<std::string> names;
    for (std::size_t i = 10; i < 16; ++i)
        names.push_back(tools[i]["name"]);
    // The order counts as well as the names: the schema checks below pick their tools by position,
    // 11 being get_guide, 14 get_motion and 15 batch.
    EXPECT_EQ(names, (std::vector<std::string>{"get_summary", "get_guide", "get_transcript", "check_language",
                                               "get_motion", "batch"}));
    EXPECT_EQ(tools[11]["inputSchema"], json::parse(R"({"type": "object", "properties": {}})"));
    EXPECT_EQ(tools[15]["inputSchema"]["required"], json({"id", "calls"}));
    EXPECT_EQ(tools[14]["inputSchema"]["properties"]["format"]["enum"], json({"table", "json"}));

    // The guide ignores its arguments, even an id that names nothing.
    const std::string guide = firstText(answer(server, "get_guide", json::object()));
    EXPECT_EQ(firstText(answer(server, "get_guide", {{"id", "Nothing"}})), guide);
    EXPECT_TRUE(guide.starts_with("Quellcast recordings: screen video plus cursor, click and keystroke data"));
    EXPECT_TRUE(guide.ends_with("(moves a cut squeezes into a jump, rests drawn off their point)."));
    EXPECT_EQ(guide.find('\n'), std::string::npos);
    EXPECT_EQ(guide.find("  "), std::string::npos);
    EXPECT_NE(guide.find("and on a yes call set_language, which transcribes again; what the person says"),
              std::string::npos)
        << "pieces are joined with one space";
}

TEST_F(InsightTools, LanguageVerdicts)
{
    struct Case {
        json stored;
        std::string verdict;
    };
    // Three English sentences followed by three French ones, so exactly half are foreign to either
    // language.
    std::vector<std::string> mixed = english;
    mixed.insert(mixed.end(), french.begin(), french.end());
    const std::vector<Case> cases{
        {transcript("en", english), "matches"},
        {transcript("fr", french), "matches"},
        {transcript("en", french), "likely_fr"},
        {transcript("fr", english), "likely_en"},
        // Half the sentences read as French: not enough to call it French, too many to pass.
        {transcript("en", mixed), "unclear"},
        // Any language but French is judged as English.
        {transcript("de", french), "likely_fr"},
    };
    // One server answers for all the cases, so a verdict kept from the previous transcript file
    // would show up as a wrong one.
    ServerProcess server(home.environment());
    for (const Case& c : cases) {
        writeTranscript(c.stored.dump());
        const json response = answer(server, "check_language", {{"id", "Take"}});
        ASSERT_FALSE(isToolError(response)) << response.dump();
        const json check = json::parse(firstText(response));
        EXPECT_EQ(check["verdict"], c.verdict) << check.dump(2);
        // The stored language comes back as written, even "de", which is judged by another
        // language's lists.
        EXPECT_EQ(check["transcribed_as"], c.stored["language"]);
        EXPECT_EQ(check["engine"], "parakeet");
    }

    writeTranscript(transcript("en", french).dump());
    const json likely = json::parse(firstText(answer(server, "check_language", {{"id", "Take"}})));
    EXPECT_EQ(likely["note"], "This looks like French transcribed as English. Ask the person whether the narration is "
                              "in French before editing; on a yes call set_language fr (it transcribes again).");
    EXPECT_TRUE(likely.contains("reads_as_fr"));
    EXPECT_GT(likely["reads_as_fr"].get<double>(), 0.6);

    writeTranscript(transcript("en", mixed).dump());
    const json unclear = json::parse(firstText(answer(server, "check_language", {{"id", "Take"}})));
    // The first French sentence is the fourth of six, index 3, so it starts at 3 * 2.5 = 7.5 s;
    // three odd ones of six give the share 0.5.
    ASSERT_EQ(unclear["odd_sentences"].size(), 3u);
    EXPECT_EQ(unclear["odd_sentences"][0], json({{"t", 7.5}, {"text", french[0]}, {"why", "reads like French"}}));
    EXPECT_EQ(unclear["odd_sentence_share"], 0.5);

    // Seven words are too few to judge; eight are judged. No engine reads as the system's own.
    json seven = transcript("en", {"one two three four five six seven"});
    seven.erase("engine");
    writeTranscript(seven.dump());
    // The whole object is compared, so a text too short to judge must carry no further field, such
    // as an engine or a share.
    EXPECT_EQ(json::parse(firstText(answer(server, "check_language", {{"id", "Take"}}))),
              json({{"transcribed_as", "en"}, {"verdict", "too_short"}, {"judged_by", "text"},
                    {"note", "Too few words to judge: read them, and ask if they don't make sense."}}));
    json eight = transcript("en", {"one two three four five six seven eight"});
    eight.erase("engine");
    writeTranscript(eight.dump());
    const json judged = json::parse(firstText(answer(server, "check_language", {{"id", "Take"}})));
    EXPECT_EQ(judged["engine"], "apple");
    // Its one judged sentence has none of English's common words: every judged sentence is odd.
    EXPECT_EQ(judged["verdict"], "likely_fr");
    // The reason differs from the one given for the French sentences: here the missing common
    // words make the sentence odd, not a likeness to French.
    EXPECT_EQ(judged["odd_sentences"][0]["why"], "almost none of the language's common words");
}

// The identifier reads the language from the text itself, not from the common-word lists: French
// with none of French's common words and no accented letter still reads as French, and the
// sentences are odd because they read like French, not merely for lacking English's words.
TEST_F(InsightTools, FrenchWithoutItsCommonWordsReadsAsFrench)
{
    // The sentences have 6, 5 and 6 words, 17 in all, well above the eight needed for a verdict.
    const std::vector<std::string> plainFrench{
        "Cliquez maintenant Fichier puis Enregistrer sous.",
        "Choisissez ensuite Documents puis validez.",
        "Appuyez maintenant Exporter, patientez quelques secondes.",
    };
    ServerProcess server(home.environment());
    writeTranscript(transcript("en", plainFrench).dump());
    const json check = json::parse(firstText(answer(server, "check_language", {{"id", "Take"}})));
    EXPECT_EQ(check["verdict"], "likely_fr") << check.dump(2);
    EXPECT_GT(check["reads_as_fr"].get<double>(), 0.9);
    // Zero shows that the word lists found nothing, so the high French score above must have come
    // from elsewhere.
    EXPECT_EQ(check["common_words"], 0);
    ASSERT_EQ(check["odd_sentences"].size(), 3u);
    for (const json& odd : check["odd_sentences"])
        EXPECT_EQ(odd["why"], "reads like French");
}

// Each case pairs a tool call with the state of the transcript file, where no value means no file
// at all.
TEST_F(InsightTools, AnswersWithoutATranscriptOrARecording)
{
    ServerProcess server(home.environment());
    struct Case {
        std::string tool;
        json arguments;
        std::optional<std::string> transcriptFile;
        std::string text;
    };
    // Only the version differs from a transcript that is judged normally, so the refusal can have
    // no other cause.
    json older = transcript("en", english);
    older["version"] = 8;
    const std::vector<Case> cases{
        {"check_language", {{"id", "Take"}}, std::nullopt, noTranscript},
        {"check_language", {{"id", "Take"}}, older.dump(), noTranscript},
        {"check_language", {{"id", "Take"}}, std::string("{not json"), noTranscript},
        // The recording is looked up before the transcript.
        {"check_language", {{"id", "Gone"}}, std::nullopt, "No recording \u201CGone\u201D. list_recordings shows the ids."},
        {"get_transcript", {{"id", "Gone"}}, std::nullopt, "No recording \u201CGone\u201D."},
        {"get_motion", {{"id", "Gone"}}, std::nullopt, "No recording \u201CGone\u201D."},
        {"get_summary", {}, std::nullopt, "Give the recording's id."},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left behind; removing a file that isn't there is no error,
        // which the first case needs.
        fs::remove(take.url(RecordingProject::DataFile::transcript));
        if (c.transcriptFile)
            writeTranscript(*c.transcriptFile);
        const json response = answer(server, c.tool, c.arguments);
        ASSERT_TRUE(isToolError(response)) << c.tool << " " << response.dump();
        // Only the start is compared: one case spells out the hint after the missing recording's
        // name, the others stop at the name.
        EXPECT_TRUE(firstText(response).starts_with(c.text)) << c.tool << ": " << firstText(response);
    }

    // A take that recorded no microphone has nothing to transcribe.
    CursorTrack track;
    // makeColourTake fills in the fixture's track names only when the track has none, so this list
    // survives. The movie itself still holds a track titled "mic", which leaves the pointer record
    // to decide the answer.
    track.audioTracks = std::vector<std::string>{"system"};
    ASSERT_TRUE(makeColourTake(home.recordingsFolder(), "Silent", track));
    // The take was made after the server started, so the server has to find it on disk at the time
    // of the call.
    const json silent = answer(server, "get_transcript", {{"id", "Silent"}});
    EXPECT_EQ(firstText(silent), "This recording has no microphone track.");
}

} // namespace
} // namespace qc::test
