/*
 * Checks two decisions made before any speech is transcribed: whether the transcript kept in a
 * project can be reused, and which recogniser takes a language. The fixture writes transcript
 * files and aligner files to disk, and cachedTranscript then judges them from there. The later
 * test passes a stub of three installed flags to canTranscribe and untranscribable. The engine
 * preference reaches the tested functions through the application's settings store and not as an
 * argument, so each check has to be preceded by the write it depends on.
 */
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
    // Creates the folder and hands back its path in one expression, so that the project can be
    // built in a member initialiser. It is static and so needs no member of the half-built
    // fixture.
    static std::string made(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        return folder.string();
    }

    qc::test::PrivateHome home;
    // Has to stay below `home`: members are initialised in the order they are declared, and this
    // one uses home.path().
    RecordingProject project{made(home.path() / "Take.quellcast")};

    // A skip here also keeps the test body from running. The tests expect "system" as the best
    // engine, which can't hold without the model.
    void SetUp() override
    {
        if (!SystemRecognizer::supports("en_US"))
            GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    }

    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // text is on disk before cachedTranscript looks for it. Truncating keeps nothing of the
    // previous case.
    void store(const std::string& text) { std::ofstream(project.folder / "transcript.cast", std::ios::trunc) << text; }

    // Puts placeholder files where the language's aligner belongs; their presence is enough for
    // the reuse test, which loads no model. The folder lookup is dereferenced unchecked, so pass
    // only a language that has an aligner folder.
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
    // Has to come before the loop below, which stores a value under this key.
    EXPECT_EQ(currentSpeechEngine(), SpeechEngine::automatic); // missing key
    // The match is exact, case included: "system" selects the system engine, while "System" falls
    // back to automatic just as an unknown word does.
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
    // The part of the JSON that the cases share: one segment holding one word. Version, language,
    // alignment and engine are what vary around it.
    const std::string words = R"("segments":[{"start":0,"end":1,"text":"hi","words":[{"text":"hi","start":0,"end":1}]}])";
    struct Case {
        std::string file;
        // No value means that the caller asks for no particular language. The same French
        // transcript is refused when "en" is asked for and reused when nothing is.
        std::optional<std::string> language;
        bool reused;
    };
    // Each refusal has one cause: version 8 instead of 9, French where English is asked for, or an
    // engine other than the "system" that bestEngine gives here. The last two rows have the right
    // version and language, so the engine name alone turns them down.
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
    // The same file as the first case, which was reused a moment ago; only the aligner is new.
    // That is why the installation has to follow the loop, whose first two rows expect unaligned
    // English to be accepted.
    store(R"({"version":9,"language":"en",)" + words + R"(,"aligned":false,"engine":"system"})");
    EXPECT_FALSE(cachedTranscript(project, std::nullopt));
    // A file that doesn't mention alignment counts as not aligned, so it is refused as well.
    store(R"({"version":9,"language":"en",)" + words + R"(,"engine":"system"})");
    EXPECT_FALSE(cachedTranscript(project, std::nullopt));
    store(R"({"version":9,"language":"en",)" + words + R"(,"aligned":true,"engine":"system"})");
    EXPECT_TRUE(cachedTranscript(project, std::nullopt));
}

} // namespace
} // namespace qc::speech

namespace qc::speech {
namespace {

// Only which recognisers are installed: what `canTranscribe` routes by.
class Installed final : public NarrationRecognizers {
public:
    // Left non-explicit so that the rows of the case table can build it from a plain list such as
    // {true, false, true}.
    Installed(bool system, bool parakeet, bool whisper) : system_(system), parakeet_(parakeet), whisper_(whisper) {}
    bool systemInstalled() const override { return system_; }
    bool parakeetInstalled() const override { return parakeet_; }
    bool whisperInstalled() const override { return whisper_; }
    // This and the three methods after it fail at once without reading the samples, so no test
    // here can get words out of the stub.
    Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(std::span<const float>, std::string_view,
                                                                           const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<std::vector<RecordingTranscript::Word>, SpeechFailure> parakeet(std::span<const float>,
                                                                           const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<std::vector<RecordingTranscript::Word>, SpeechFailure> whisper(std::span<const float>, const std::string&,
                                                                          const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float>,
                                                                    const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }

private:
    bool system_, parakeet_, whisper_;
};

// French is heard by Whisper (unless the desktop recogniser is preferred) or by Parakeet where
// the desktop recogniser does not take it first; English always can be. The sentence of a refusal
// says what to do: get the model, or choose the downloaded recognisers when it is already in.
TEST(CanTranscribe, FrenchNeedsADownloadedRecognizerAndTheRefusalSaysWhatToDo)
{
    qc::test::PrivateHome home;
    // `french` is the expected answer for French; English is expected to be possible in every row.
    struct Case {
        SpeechEngine engine;
        Installed installed;
        bool french;
    };
    // Preferring the system engine shuts French out only while that engine is installed: with all
    // three in, the answer is no, but with Parakeet alone it is yes.
    const Case cases[] = {
        {SpeechEngine::automatic, {true, false, false}, false},
        {SpeechEngine::automatic, {true, false, true}, true},
        {SpeechEngine::automatic, {true, true, false}, true},
        {SpeechEngine::automatic, {false, false, false}, true}, // Parakeet is fetched and awaited
        {SpeechEngine::system, {true, true, true}, false},
        {SpeechEngine::system, {false, true, false}, true},
    };
    for (const Case& c : cases) {
        // canTranscribe takes only the language and the recognisers, so the preference has to be
        // in the store before the call.
        SettingsStore::application().set(speechEngineSetting, c.engine);
        EXPECT_TRUE(canTranscribe("en", &c.installed));
        EXPECT_EQ(canTranscribe("fr", &c.installed), c.french)
            << speechEngineRaw(c.engine) << " " << c.installed.systemInstalled() << c.installed.parakeetInstalled()
            << c.installed.whisperInstalled();
    }
    // The last row of the table left the preference at system, so it is set back before the
    // refusal is read.
    SettingsStore::application().set(speechEngineSetting, SpeechEngine::automatic);
    const Installed desktopOnly{true, false, false};
    EXPECT_NE(untranscribable("fr", &desktopOnly).description().find("download it on the Speech page"), std::string::npos);
    // Whisper is already in here, so the advice changes from downloading to choosing. Both checks
    // look for a fragment of the sentence, and rewording that fragment means changing it here too.
    SettingsStore::application().set(speechEngineSetting, SpeechEngine::system);
    const Installed withWhisper{true, false, true};
    EXPECT_NE(untranscribable("fr", &withWhisper).description().find("choose \"Parakeet, and Whisper for French\""),
              std::string::npos);
}

} // namespace
} // namespace qc::speech
