// get_transcript through the real server: exact tables from a stored transcript against known
// edits and a known pointer record, and one real transcription of espeak-ng reading into the
// microphone track.
#include "LocalServer.h"
#include "NarratedPackage.h"
#include "agent/client/ServerProcess.h"
#include "agent/insight/InsightTakes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;

json word(const std::string& text, double start, double end)
{
    return {{"text", text}, {"start", start}, {"end", end}};
}

json segment(const json& words)
{
    std::string text;
    for (const json& w : words)
        text += (text.empty() ? "" : " ") + w["text"].get<std::string>();
    return {{"start", words.front()["start"]}, {"end", words.back()["end"]}, {"text", text}, {"words", words}};
}

// Three sentences, stored as the recogniser of this build writes them (approximate times):
// a filler, a control named before its noun, and a phrase started again.
json storedTranscript()
{
    return {{"version", 9},
            {"language", "en"},
            {"engine", "system"},
            {"aligned", false},
            {"segments",
             {segment({word("Um", 0.5, 0.7), word("so", 0.8, 0.95), word("here", 1.0, 1.2), word("is", 1.25, 1.35),
                       word("the", 1.4, 1.5), word("page.", 1.55, 1.9)}),
              segment({word("Now", 2.6, 2.75), word("click", 2.8, 3.0), word("the", 3.05, 3.15),
                       word("Export", 3.2, 3.5), word("button.", 3.55, 3.8)}),
              segment({word("Save", 4.0, 4.3), word("your", 4.35, 4.5), word("changes", 4.55, 4.9),
                       word("save", 5.4, 5.7), word("your", 5.75, 5.9), word("changes", 5.95, 6.3),
                       word("now.", 6.35, 6.6)})}}};
}

// Cut 1 (2.5-2.9 s) removes the start of the second sentence and ends inside "click"; cut 2
// (6.0-6.45 s) starts inside "changes" and ends inside "now."; a zoom ends exactly where "Share"
// is named; two fixes correct "page." and "Export".
constexpr const char* edits = R"({
  "cuts": [{"id": "6f1a3b4c-2d5e-4f60-8a7b-9c0d1e2f3a4b", "start": 2.5, "end": 2.9},
           {"id": "0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", "start": 6.0, "end": 6.45}],
  "zooms": [{"start": 3.0, "end": 3.2, "scale": 2}],
  "captions": {"fixes": [{"start": 1.55, "end": 1.9, "text": "screen."}, {"start": 3.2, "end": 3.5, "text": "Share"}]}
})";

// Clicks: one outside the recorded area at 3.0 s, one on a button at 3.3 s, one just past the
// right edge (still on the screen) at 4.1 s. The button's target comes after a wide one and a
// group, which a cue never takes. Two keys at 5.0 and 5.1 s.
CursorTrack pointerRecord()
{
    CursorTrack track;
    for (int i = 0; i <= 80; ++i)
        track.samples.push_back({i / 10.0, 0.5, 0.5, 0});
    track.clicks = {{3.0, 1.02, 0.5, 0}, {3.3, 0.5, 0.5, 0}, {4.1, 1.005, 0.5, 0}};
    auto target = [](double t, const char* role, double w) {
        ClickTarget made;
        made.t = t;
        made.role = role;
        made.x = 0.45;
        made.y = 0.48;
        made.w = w;
        made.h = 0.05;
        return made;
    };
    track.clickTargets = std::vector<ClickTarget>{target(3.28, "AXButton", 0.5), target(3.29, "AXGroup", 0.1),
                                                  target(3.3, "AXButton", 0.1)};
    track.keys = std::vector<double>{5.0, 5.1};
    return track;
}

class TranscriptTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = makeColourTake(home.recordingsFolder(), "Told", pointerRecord(), edits);
        ASSERT_TRUE(made) << made.error();
        take = *made;
        writeTranscript(storedTranscript());
    }

    void writeTranscript(const json& transcript) const
    {
        std::ofstream(take.url(RecordingProject::DataFile::transcript), std::ios::trunc) << transcript.dump();
    }

    json report(ServerProcess& server, json arguments)
    {
        arguments["id"] = "Told";
        server.call(++id, "get_transcript", arguments);
        const json response = server.awaitResponse(id);
        EXPECT_FALSE(isToolError(response)) << firstText(response);
        return json::parse(firstText(response));
    }

    AgentHome home;
    RecordingProject take;
    int id = 0;
};

TEST_F(TranscriptTool, SentencesWordsCuesCleanupAndClippedCutsOfAStoredTranscript)
{
    ServerProcess server(home.environment());
    const json answer = report(server, {{"words", true}});

    EXPECT_EQ(answer["language"], "en");
    EXPECT_EQ(answer["language_check"]["transcribed_as"], "en");
    EXPECT_EQ(answer["transcript_fixes"], "2 applied to the text below");
    EXPECT_TRUE(answer["note"].get<std::string>().starts_with("t / end: recording seconds; out / out_end:"));
    EXPECT_TRUE(answer["word_times"].get<std::string>().starts_with(
        "approximate (the recognizer's; no word-timing model can be downloaded here): they can be off by a few "
        "tenths of a second, most of all next to pauses. They stay so: leave 0.2 s around words you cut next to"))
        << answer["word_times"];

    // Sentence 1 overlaps the 1.5-2 s page change; sentence 2 starts inside cut 1 (out null)
    // and counts the click on the button and the one just past the edge, not the one outside;
    // sentence 3 only touches the 3.5-4 s change and holds the keys.
    const json sentences = json::parse(R"x([
      {"t": 0.5, "end": 1.9, "out": 0.5, "out_end": 1.9, "text": "Um so here is the screen.",
       "on_screen": {"clicks": 0, "keys": 0, "page_change": true}, "refers_to_screen": true},
      {"t": 2.6, "end": 3.8, "out": null, "out_end": 3.4, "text": "Now click the Share button.",
       "on_screen": {"clicks": 2, "keys": 0, "page_change": true}, "refers_to_screen": true},
      {"t": 4, "end": 6.6, "out": 3.6, "out_end": 5.75, "text": "Save your changes save your changes now.",
       "on_screen": {"clicks": 1, "keys": 2, "page_change": false}, "refers_to_screen": false}
    ])x");
    EXPECT_EQ(answer["sentences"], sentences) << answer["sentences"].dump(1);

    ASSERT_EQ(answer["words"].size(), 18u);
    EXPECT_EQ(answer["words"][5], json::parse(R"({"w": "screen.", "t": 1.55, "end": 1.9})"));
    EXPECT_EQ(answer["words"][7], json::parse(R"({"w": "click", "t": 2.8, "end": 3})"));

    // "click" was cut out, so the cue is "button." naming the corrected word before it; the
    // click on the small button follows; the zoom ends exactly as "Share" is named.
    const json cues = json::parse(R"x([
      {"t": 3.55, "out": 3.15, "said": "screen. the Share button. Save your changes save your changes",
       "named": "Share", "named_at": 3.2, "clicked_at": 3.3, "box": [0.45, 0.48, 0.1, 0.05], "role": "button",
       "do": "zoom in on it from named_at (the camera is zoomed out here) and circle it from the same moment"}
    ])x");
    EXPECT_EQ(answer["circle_cues"], cues) << answer["circle_cues"].dump(1);

    const json cleanup = json::parse(R"x([
      {"kind": "filler", "t": 0.45, "end": 0.75, "out": 0.45, "cut": "Um"},
      {"kind": "retake", "t": 3.95, "end": 5.37, "out": 3.55, "cut": "Save your changes",
       "said_again_as": "save your changes now.", "clicks_inside": [4.1],
       "note": "the on-screen action (clicks) happens during the first attempt: cutting it loses the action \u2014 cut the second attempt instead, or leave it"}
    ])x");
    EXPECT_EQ(answer["cleanup"], cleanup) << answer["cleanup"].dump(1);

    const json clipped = json::parse(R"x([
      {"cut": "6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A4B", "edge": "end", "at": 2.9, "word": "click", "word_t": 2.8,
       "word_end": 3, "fix": "update_cut end to 3 (cut the word) or 2.8 (keep it)"},
      {"cut": "0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", "edge": "start", "at": 6, "word": "changes", "word_t": 5.95,
       "word_end": 6.3, "fix": "update_cut start to 5.95 (cut the word) or 6.3 (keep it)"},
      {"cut": "0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", "edge": "end", "at": 6.45, "word": "now.", "word_t": 6.35,
       "word_end": 6.6, "fix": "update_cut end to 6.6 (cut the word) or 6.35 (keep it)"}
    ])x");
    EXPECT_EQ(answer["cuts_clipping_words"], clipped) << answer["cuts_clipping_words"].dump(1);

    // The stored transcript was reused, not made again.
    EXPECT_EQ(json::parse(std::ifstream(take.url(RecordingProject::DataFile::transcript))), storedTranscript());
}

TEST_F(TranscriptTool, ArgumentsExactTimesBrokenEditsAndNothingSaid)
{
    ServerProcess server(home.environment());
    for (const json& words : {json(), json(false), json("yes")}) {
        json arguments = json::object();
        if (!words.is_null())
            arguments["words"] = words;
        EXPECT_EQ(report(server, arguments)["words"], "pass words: true for each word's time") << words;
    }
    // A language that is not text counts as absent; one that is neither en nor fr fails.
    EXPECT_EQ(report(server, {{"language", 5}})["language"], "en");
    server.call(++id, "get_transcript", {{"id", "Told"}, {"language", "de"}});
    const json refused = server.awaitResponse(id);
    EXPECT_TRUE(isToolError(refused));
    EXPECT_EQ(firstText(refused), "language is en or fr.");

    // Word times the aligner fitted are exact; the stored file said so already, so nothing changed.
    json aligned = storedTranscript();
    aligned["aligned"] = true;
    writeTranscript(aligned);
    EXPECT_EQ(report(server, json::object())["word_times"],
              "exact: fitted to the voice by the speech aligner (each word's own sounds, a little air included)");

    // An edits file that is not an edit document fails the report with the edit store's sentence.
    std::ofstream(take.url(RecordingProject::DataFile::edits), std::ios::trunc) << "[1, 2]";
    server.call(++id, "get_transcript", {{"id", "Told"}});
    const json broken = server.awaitResponse(id);
    EXPECT_TRUE(isToolError(broken));
    EXPECT_NE(firstText(broken).find("edit"), std::string::npos) << firstText(broken);

    // Nothing heard and no fixes typed (a fix over silence would add its words).
    json silent = storedTranscript();
    silent["segments"] = json::array();
    writeTranscript(silent);
    std::ofstream(take.url(RecordingProject::DataFile::edits), std::ios::trunc) << "{}";
    const json answer = report(server, {{"words", true}});
    EXPECT_EQ(answer["sentences"], json::array());
    EXPECT_EQ(answer["words"], json::array());
    EXPECT_EQ(answer["cleanup"], json::array());
    EXPECT_EQ(answer["circle_cues"], "none found");
    EXPECT_EQ(answer["cuts_clipping_words"], "none");
    EXPECT_EQ(answer["note"], "Nothing was said (or nothing recognised) on the microphone.");
}

// espeak-ng reads four sentences into the microphone: the server transcribes them once, telling
// the agent how far it is, and a cancelled transcription stores nothing.
class NarratedTake : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = speech::test::narratedPackage(home.recordingsFolder());
        ASSERT_TRUE(made) << "espeak-ng and ffmpeg make the narrated take";
        take = *made;
    }

    static json transcriptCall(int id)
    {
        return {{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params",
                 {{"name", "get_transcript"}, {"arguments", {{"id", "Narrated"}}}, {"_meta", {{"progressToken", "t"}}}}}};
    }

    AgentHome home;
    RecordingProject take;
};

TEST_F(NarratedTake, TranscribesWithProgressAndReusesTheTranscript)
{
    ServerProcess server(home.environment());
    server.send(transcriptCall(1));
    std::vector<int> progress;
    json response;
    while (auto message = server.readMessage(std::chrono::seconds(120))) {
        if (message->value("method", "") == "notifications/progress") {
            EXPECT_EQ((*message)["params"]["progressToken"], "t");
            EXPECT_EQ((*message)["params"]["total"], 100);
            progress.push_back((*message)["params"]["progress"].get<int>());
            continue;
        }
        response = *message;
        break;
    }
    ASSERT_FALSE(response.is_null()) << "the transcription answers";
    ASSERT_FALSE(isToolError(response)) << firstText(response);
    ASSERT_FALSE(progress.empty()) << "a transcription tells how far it is";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()) && std::adjacent_find(progress.begin(), progress.end()) == progress.end());
    EXPECT_LE(progress.back(), 100);

    const json answer = json::parse(firstText(response));
    EXPECT_EQ(answer["language"], "en");
    const json& sentences = answer["sentences"];
    // One sentence per stretch of speech between the narration's pauses.
    ASSERT_EQ(sentences.size(), 4u) << sentences.dump(1);
    // The narration runs from 0.5 s to about 14 s, with no edits: both clocks agree.
    EXPECT_GE(sentences.front()["t"].get<double>(), 0.3);
    EXPECT_LE(sentences.back()["end"].get<double>(), 15.5);
    for (const json& sentence : sentences)
        EXPECT_EQ(sentence["out"], sentence["t"]);
    std::string heard;
    for (const json& sentence : sentences)
        heard += sentence["text"].get<std::string>() + " ";
    EXPECT_NE(heard.find("Welcome to the demo."), std::string::npos) << heard;
    EXPECT_NE(heard.find("keep your changes."), std::string::npos) << heard;
    ASSERT_TRUE(std::filesystem::exists(take.url(RecordingProject::DataFile::transcript)));

    // The second call reuses what the first stored: no progress, the same sentences.
    server.send(transcriptCall(2));
    const auto again = server.readMessage(std::chrono::seconds(30));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["id"], 2) << "no progress when nothing is transcribed: " << again->dump();
    EXPECT_EQ(json::parse(firstText(*again))["sentences"], sentences);
}

// Transcribing starts the word-timing model's download for next time; while it runs, the word
// times say so with its size and how far it is.
TEST_F(NarratedTake, WordTimesTellOfTheWordTimingModelDownloading)
{
    const auto served = home.home() / "served";
    std::filesystem::create_directories(served);
    // A part that trickles in for about 20 s, under a digest it will never match.
    speech::test::writeText(served / "slow-part", speech::test::randomText(400'000));
    speech::test::writeText(served / "aligner-en.json",
                            json{{"parts", {"slow-part"}}, {"sha256", std::string(64, '0')}, {"bytes", 400'000}}.dump());
    speech::test::LocalServer models(served);
    ASSERT_TRUE(models.running());
    home.writeSettings({{"alignerModelsURL", models.url()}});

    ServerProcess server(home.environment());
    server.call(1, "get_transcript", {{"id", "Narrated"}});
    const json response = server.awaitResponse(1, std::chrono::seconds(120));
    ASSERT_FALSE(isToolError(response)) << firstText(response);
    const std::string times = json::parse(firstText(response))["word_times"];
    EXPECT_TRUE(times.starts_with("approximate (the recognizer's; the word-timing model (180 MB) is downloading, "))
        << times;
    EXPECT_NE(times.find("% done): they can be off by a few tenths of a second"), std::string::npos) << times;
}

// French asked for where no model hears it: get_transcript, set_language and set_captions each
// answer with the one sentence that names the Speech page, and the edits keep their fixes.
TEST_F(NarratedTake, FrenchWithoutItsModelNamesTheSpeechPageAndKeepsTheFixes)
{
    const std::string sentence = "Transcribing French needs the French speech model: download it on the Speech page of "
                                 "Quellcast's settings, then ask for French again.";
    std::ofstream(take.url(RecordingProject::DataFile::edits))
        << R"({"captions": {"fixes": [{"start": 0.5, "end": 0.9, "text": "Hello"}]}})";
    ServerProcess server(home.environment());
    const std::pair<const char*, json> calls[] = {
        {"get_transcript", {{"id", "Narrated"}, {"language", "fr"}}},
        {"set_language", {{"id", "Narrated"}, {"language", "fr"}}},
        {"set_captions", {{"id", "Narrated"}, {"enabled", true}, {"language", "fr"}}},
    };
    int id = 1;
    for (const auto& [tool, arguments] : calls) {
        server.call(id, tool, arguments);
        const json response = server.awaitResponse(id++, std::chrono::seconds(120));
        EXPECT_TRUE(isToolError(response)) << tool;
        EXPECT_EQ(firstText(response), sentence) << tool;
    }
    const json edits = json::parse(std::ifstream(take.url(RecordingProject::DataFile::edits)));
    ASSERT_EQ(edits["captions"]["fixes"].size(), 1u) << edits.dump();
    EXPECT_EQ(edits["captions"]["fixes"][0]["text"], "Hello");
    EXPECT_FALSE(edits["captions"].contains("language") && edits["captions"]["language"] == "fr");
}

TEST_F(NarratedTake, ACancelledTranscriptionStoresNothing)
{
    ServerProcess server(home.environment());
    server.send(transcriptCall(1));
    const auto first = server.readMessage(std::chrono::seconds(120));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->value("method", ""), "notifications/progress") << first->dump();
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 1}}}});
    server.call(2, "check_language", {{"id", "Narrated"}});
    bool answeredCancelled = false;
    json response;
    while (auto message = server.readMessage(std::chrono::seconds(60))) {
        if (message->contains("id") && (*message)["id"] == 1)
            answeredCancelled = true;
        if (message->contains("id") && (*message)["id"] == 2) {
            response = *message;
            break;
        }
    }
    EXPECT_FALSE(answeredCancelled) << "a cancelled request gets no answer";
    EXPECT_EQ(firstText(response), "No transcript yet: get_transcript makes one (a few seconds a minute of speech).");
    EXPECT_FALSE(std::filesystem::exists(take.url(RecordingProject::DataFile::transcript)));
}

} // namespace
} // namespace qc::test
