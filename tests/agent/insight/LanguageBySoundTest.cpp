// The language check through the real server, with the French speech model in: it listens to
// the narration's sound as well as reading the transcript, so that a transcript that reads as
// English but was spoken in French is found out. The models are tiny random ones that take any
// speech for the language they were written to hear.
#include "NarratedPackage.h"
#include "agent/client/ServerProcess.h"
#include "fixtures/TinyModels.h"

#include <gtest/gtest.h>

#include <whisper.h>

#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;

// English sentences as the desktop recogniser might write them down: read on their own, they
// pass for English whatever was said.
json englishTranscript()
{
    json segments = json::array();
    double t = 0.5;
    for (const char* sentence : {"Or to be all want all to go on the menu.", "Then we go to the settings and click.",
                                 "That is all for the day and the demo."}) {
        segments.push_back({{"start", t}, {"end", t + 2}, {"text", sentence}, {"words", json::array()}});
        t += 3;
    }
    return {{"version", 9}, {"language", "en"}, {"engine", "system"}, {"segments", segments}};
}

class LanguageBySound : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = speech::test::narratedPackage(home.recordingsFolder());
        ASSERT_TRUE(made);
        take = *made;
        std::ofstream(take.url(RecordingProject::DataFile::transcript)) << englishTranscript().dump();
    }

    // Installs a model that hears `language` in any speech, where the server looks for it.
    void installModel(const char* language)
    {
        const auto file = home.home() / ".local/share/Quellcast/Models/whisper/ggml-large-v3-turbo-q5_0.bin";
        std::filesystem::create_directories(file.parent_path());
        fixtures::writeTinyWhisperModel(file, whisper_lang_id(language));
        home.writeSettings({{"whisperModelBytes", std::int64_t(std::filesystem::file_size(file))}});
    }

    json check(const std::string& tool)
    {
        ServerProcess server(home.environment());
        server.call(1, tool, {{"id", take.folder.stem().string()}});
        const json response = server.awaitResponse(1, std::chrono::minutes(2));
        EXPECT_FALSE(isToolError(response)) << response.dump();
        const json answer = json::parse(firstText(response));
        return tool == "check_language" ? answer : answer["language_check"];
    }

    AgentHome home;
    RecordingProject take;
};

TEST_F(LanguageBySound, TheTextAloneCannotTellAndSaysSo)
{
    const json answer = check("check_language");
    EXPECT_EQ(answer["verdict"], "matches") << answer.dump(2);
    EXPECT_EQ(answer["judged_by"], "text");
    EXPECT_FALSE(answer.contains("sounds_as_fr"));
}

TEST_F(LanguageBySound, FrenchSpeechTranscribedAsEnglishIsHeardInTheSound)
{
    installModel("fr");
    // The same answer for the check and inside the transcript.
    for (const char* tool : {"check_language", "get_transcript"}) {
        SCOPED_TRACE(tool);
        const json answer = check(tool);
        EXPECT_EQ(answer["verdict"], "likely_fr") << answer.dump(2);
        EXPECT_EQ(answer["judged_by"], "text and sound");
        EXPECT_GT(answer["sounds_as_fr"].get<double>(), 0.9);
        EXPECT_LT(answer["reads_as_fr"].get<double>(), 0.6) << "the text still reads as English";
        EXPECT_EQ(answer["note"], "This sounds like French but was transcribed as English. Ask the person whether the "
                                  "narration is in French before editing; on a yes call set_language fr (it "
                                  "transcribes again).");
    }
}

TEST_F(LanguageBySound, EnglishSpeechLeavesTheTextsVerdict)
{
    installModel("en");
    const json answer = check("check_language");
    EXPECT_EQ(answer["verdict"], "matches") << answer.dump(2);
    EXPECT_EQ(answer["judged_by"], "text and sound");
    EXPECT_LT(answer["sounds_as_fr"].get<double>(), 0.1);
}

} // namespace
} // namespace qc::test
