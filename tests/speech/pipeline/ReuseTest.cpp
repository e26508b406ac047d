#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/SpeechEngine.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::speech {
namespace {

class Reuse : public ::testing::Test {
protected:
    static std::string made(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        return folder.string();
    }

    qc::test::PrivateHome home;
    RecordingProject project{made(home.path() / "Take.quellcast")};

    void SetUp() override
    {
        if (!SystemRecognizer::supports("en_US"))
            GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    }

    void store(const std::string& text) { std::ofstream(project.folder / "transcript.cast", std::ios::trunc) << text; }

    void installAligner(const std::string& language)
    {
        const auto folder = *alignerFolder(language);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "vocab.json") << "{}";
        std::ofstream(folder / "model.pt") << "w";
    }
};

TEST_F(Reuse, EnginePreferenceReadsOnlyTheExactValue)
{
    auto& settings = SettingsStore::application();
    EXPECT_EQ(currentSpeechEngine(), SpeechEngine::automatic); // missing key
    const std::pair<const char*, SpeechEngine> cases[] = {
        {"system", SpeechEngine::system}, {"System", SpeechEngine::automatic},
        {"automatic", SpeechEngine::automatic}, {"whatever", SpeechEngine::automatic}};
    for (const auto& [raw, expected] : cases) {
        settings.setValue("speechEngine", raw);
        EXPECT_EQ(currentSpeechEngine(), expected) << raw;
    }
    // With the system recogniser here and neither downloaded recogniser in this build, every
    // language goes to the system recogniser whatever the preference.
    for (const char* raw : {"system", "automatic"}) {
        settings.setValue("speechEngine", raw);
        EXPECT_EQ(bestEngine("en"), "system");
        EXPECT_EQ(bestEngine("fr"), "system");
    }
}

TEST_F(Reuse, StoredTranscriptIsReusedOnlyWhileStillGood)
{
    const std::string words = R"("segments":[{"start":0,"end":1,"text":"hi","words":[{"text":"hi","start":0,"end":1}]}])";
    struct Case {
        std::string file;
        std::optional<std::string> language;
        bool reused;
    };
    const Case cases[] = {
        {R"({"version":9,"language":"en",)" + words + R"(,"aligned":false,"engine":"system"})", std::nullopt, true},
        {R"({"version":9,"language":"en",)" + words + "}", "en", true}, // old file: not aligned, "system"
        {R"({"version":8,"language":"en",)" + words + "}", std::nullopt, false},
        {R"({"version":9,"language":"fr",)" + words + R"(,"engine":"system"})", "en", false},
        {R"({"version":9,"language":"fr",)" + words + R"(,"engine":"system"})", std::nullopt, true},
        {R"({"version":9,"language":"en",)" + words + R"(,"engine":"parakeet"})", std::nullopt, false},
        {R"({"version":9,"language":"en",)" + words + R"(,"engine":"whisper"})", "en", false},
    };
    for (const Case& c : cases) {
        store(c.file);
        EXPECT_EQ(cachedTranscript(project, c.language).has_value(), c.reused) << c.file;
    }

    // Once the language's aligner is installed, only aligned transcripts stay good.
    installAligner("en");
    store(R"({"version":9,"language":"en",)" + words + R"(,"aligned":false,"engine":"system"})");
    EXPECT_FALSE(cachedTranscript(project, std::nullopt));
    store(R"({"version":9,"language":"en",)" + words + R"(,"engine":"system"})");
    EXPECT_FALSE(cachedTranscript(project, std::nullopt));
    store(R"({"version":9,"language":"en",)" + words + R"(,"aligned":true,"engine":"system"})");
    EXPECT_TRUE(cachedTranscript(project, std::nullopt));
}

} // namespace
} // namespace qc::speech
