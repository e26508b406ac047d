// French heard by Parakeet with English-looking stretches goes through the repair: the French
// recogniser hears it again, its words replace the stretch in the stored transcript, and
// without it the French downloads are asked for. The recognisers are doubles with fixed words.
#include "base/log/Log.h"
#include "fixtures/FixturePackage.h"
#include "speech/models/ModelRequests.h"
#include "speech/pipeline/NarrationRecognizers.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace qc::speech {
namespace {

using Words = std::vector<RecordingTranscript::Word>;

// The log goes to a folder of this test binary's own.
class RepairLogHome final : public ::testing::Environment {
public:
    // GoogleTest runs this before the first test. The last argument of setenv makes it overwrite a
    // value inherited from the shell, so lines logged from then on can be found under dir.
    void SetUp() override { ::setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1); }
    qc::test::TempDir dir;
};
// Registered while the program's globals are initialised, before any test starts. GoogleTest owns
// and deletes the object; the pointer is kept only so that repairLog can reach its folder.
RepairLogHome* const repairLogHome = static_cast<RepairLogHome*>(::testing::AddGlobalTestEnvironment(new RepairLogHome));

// Gives everything logged so far, over all cases, so callers look for a piece of text and not for
// the whole log. A file that can't be opened reads as an empty string.
std::string repairLog()
{
    // Without the flush, lines the logger still holds back could be absent from the file.
    Log::flush();
    std::ifstream in(repairLogHome->dir.path() / "state/Quellcast/Logs/Quellcast.log");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Words 0.3 s apart from 0.2 s, each 0.25 s long.
Words timedFrench(const std::string& text)
{
    // Word i starts at 0.2 + 0.3 × i, so two texts with the same number of words line up word for
    // word in time. The repair test depends on this.
    Words out;
    std::istringstream in(text);
    double t = 0.2;
    // Splitting at white space leaves punctuation on its word, so "version." is one word.
    for (std::string w; in >> w; t += 0.3)
        out.push_back({w, t, t + 0.25});
    return out;
}

// Joins the words of all segments with single spaces. How the words were divided into segments
// therefore has no effect on the comparison.
std::string storedText(const RecordingTranscript& transcript)
{
    std::string out;
    for (const auto& segment : transcript.segments)
        for (const auto& word : segment.words)
            out += (out.empty() ? "" : " ") + word.text;
    return out;
}

// Parakeet answers `heard`; the French recogniser, `french` when it is ready. Whisper itself is
// not installed, so Parakeet stays the recogniser of French.
class FrenchDoubles final : public NarrationRecognizers {
public:
    // An empty `french` stands for a French recogniser that is not installed; `heard` is what
    // Parakeet answers whatever the sound is.
    FrenchDoubles(std::string heard, std::optional<std::string> french)
        : heard_(std::move(heard)), french_(std::move(french)) {}

    bool systemInstalled() const override { return false; }
    bool parakeetInstalled() const override { return true; }
    bool whisperInstalled() const override { return false; }

    Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(std::span<const float>, std::string_view,
                                                                           const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<Words, SpeechFailure> parakeet(std::span<const float>, const SpeechControl*) const override
    {
        // The samples are ignored, so the outcome depends on the words of the case and not on the
        // fixture's tone.
        return timedFrench(heard_);
    }
    Result<Words, SpeechFailure> whisper(std::span<const float>, const std::string&, const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float>,
                                                                    const SpeechControl*) const override
    {
        // Fails in keeping with whisperInstalled() being false: the language has to be found from
        // Parakeet's words.
        return fail(SpeechFailure::otherError(WhisperRecognizer::notInstalledSentence()));
    }
    // Replaces the base class's own version, which the second test exercises, so that readiness is
    // set by the case and each request is counted.
    std::optional<Words> frenchIfReady(std::span<const float>, const SpeechControl*) const override
    {
        // Counted before the check, so a pass that was asked for but had no recogniser still
        // counts as 1. The "not installed" case expects exactly that.
        ++frenchPasses;
        if (!french_)
            return std::nullopt;
        return timedFrench(*french_);
    }

    // Mutable because the recogniser methods are const, yet the double has to count its calls.
    mutable int frenchPasses = 0;

private:
    std::string heard_;
    std::optional<std::string> french_;
};

class RecordedRequests final : public ModelRequests {
public:
    // Only notes the language; nothing is downloaded. The test searches this list for "fr".
    void fetchMissing(const std::string& language) override { asked.push_back(language); }
    bool fetchParakeet() override { return true; }
    std::vector<std::string> asked;
};

// All cases share one package and differ in the given language and the doubles' answers. The
// returned transcript and the one read back from the folder are both checked, so a repair made in
// memory but not stored would fail.
TEST(FrenchRepairPass, EnglishLookingStretchesOfParakeetsFrenchAreHeardAgain)
{
    qc::test::PrivateHome home;
    qc::test::TempDir work;
    fixtures::FixtureSpec spec;
    spec.duration = 4;
    spec.width = 160;
    spec.height = 90;
    // A microphone track is needed although the doubles ignore its sound: transcribeRecording
    // answers noMicrophone for a recording without one, as PipelineTest checks.
    spec.micSound = true;
    auto project = fixtures::makeFixturePackage(work.path(), spec);
    ASSERT_TRUE(project) << project.error();

    // "and then you click the" drifted into English; the French recogniser heard "et ensuite
    // cliquez sur le" at the same time.
    const std::string drifted = "Ouvrez le menu and then you click the bouton enregistrer";
    // Both texts have ten words, so their times match. Words four to eight differ: "and" and "et"
    // both start at 0.2 + 3 × 0.3 = 1.1 s, and "the" and "le" both end at 2.3 + 0.25 = 2.55 s. The
    // stretch can thus be swapped by time without touching "menu" or "bouton".
    const std::string french = "Ouvrez le menu et ensuite cliquez sur le bouton enregistrer";
    // Enough French around it for the narration to be found French.
    const std::string welcome = "Bonjour et bienvenue dans la démo de la nouvelle version. ";
    // One run: the first four fields are the input, `stored` is the text expected in the
    // transcript, and `frenchPasses` is how often the French recogniser must be asked.
    struct Case {
        std::string name;
        std::optional<std::string> language;
        std::string heard;
        std::optional<std::string> frenchHeard;
        std::string stored;
        int frenchPasses;
    };
    // The last two cases have a French recogniser ready and still expect no pass, so what holds
    // the repair back is the absence of English-looking stretches or the language, not a missing
    // recogniser. The second case needs the welcome sentence because its language is not given.
    const Case cases[] = {
        {"known French, French recogniser ready", "fr", drifted, french, french, 1},
        {"French found in narration of no known language", std::nullopt, welcome + drifted, welcome + french,
         welcome + french, 1},
        {"French recogniser not installed: the words stay", "fr", drifted, std::nullopt, drifted, 1},
        {"French without English-looking stretches", "fr", french, french, french, 0},
        {"English is never repaired", "en", "Open the menu and then you click the button", french,
         "Open the menu and then you click the button", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(project->folder / RecordingTranscript::fileName);
        FrenchDoubles recognizers(c.heard, c.frenchHeard);
        RecordedRequests requests;
        // Passing true asks for a new transcript. The requests and recognisers belong to this case
        // alone, so counts and asked languages start empty.
        auto made = transcribeRecording(*project, c.language, true, nullptr, &requests, &recognizers);
        ASSERT_TRUE(made) << made.error().description();
        // Parakeet remains the engine on record even where the French recogniser's words replaced
        // some of its own.
        EXPECT_EQ(made->engine, "parakeet");
        EXPECT_EQ(storedText(*made), c.stored);
        EXPECT_EQ(recognizers.frenchPasses, c.frenchPasses);
        // Reads the transcript back from the package folder, independently of the returned value.
        auto stored = RecordingTranscript::stored(*project);
        ASSERT_TRUE(stored);
        EXPECT_EQ(storedText(*stored), c.stored);
        // The four French cases must all ask for the French models, including those whose
        // recogniser was ready or had nothing to repair. Nothing is checked for the English case.
        if (made->language == "fr")
            EXPECT_NE(std::find(requests.asked.begin(), requests.asked.end(), "fr"), requests.asked.end())
                << "the French models are asked for, for next time";
    }
    // Read once after the loop, since the log gathers the lines of every case.
    const std::string logged = repairLog();
    // Written by the cases with a ready recogniser. The quoted words show the exact bounds of the
    // stretch: five words on each side and none of their French neighbours.
    EXPECT_NE(logged.find("transcript: heard again in French: \"and then you click the\" \u2192 \"et ensuite cliquez "
                          "sur le\""),
              std::string::npos)
        << logged;
    // This one comes from the third case, where the stretch was noticed but no recogniser could
    // hear it again.
    EXPECT_NE(logged.find("transcript: English words in French speech; the French model isn't here yet, fetching it "
                          "for next time"),
              std::string::npos);
}

// The installed recognisers' French pass is Whisper held to French, and only when it is installed.
TEST(FrenchRepairPass, TheFrenchRecogniserIsWhisperInFrench)
{
    // Leaves frenchIfReady as the base class has it, so the test runs the real method, which works
    // through the overridden whisperInstalled and whisper.
    class WhisperOnly final : public NarrationRecognizers {
    public:
        explicit WhisperOnly(bool installed) : installed_(installed) {}
        bool systemInstalled() const override { return false; }
        bool parakeetInstalled() const override { return false; }
        bool whisperInstalled() const override { return installed_; }
        Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(std::span<const float>,
                                                                               std::string_view,
                                                                               const SpeechControl*) const override
        {
            return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
        }
        Result<Words, SpeechFailure> parakeet(std::span<const float>, const SpeechControl*) const override
        {
            return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
        }
        Result<Words, SpeechFailure> whisper(std::span<const float>, const std::string& language,
                                             const SpeechControl*) const override
        {
            // Any language but "fr" is refused, so the three words below can only come back when
            // the base class asks for French.
            if (language != "fr")
                return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedLanguage, language));
            return timedFrench("bonjour à tous");
        }
        Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float>,
                                                                        const SpeechControl*) const override
        {
            return std::optional(HeardLanguage{0.9, 1});
        }

    private:
        bool installed_;
    };
    // One second of silence at 16 kHz. The double ignores it and only needs something to be handed
    // over.
    const std::vector<float> samples(16000, 0.0f);
    const auto heard = WhisperOnly(true).frenchIfReady(samples, nullptr);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->size(), 3u);
    // The double's whisper would answer even here, so an empty result shows that whisperInstalled
    // was respected.
    EXPECT_FALSE(WhisperOnly(false).frenchIfReady(samples, nullptr));
}

} // namespace
} // namespace qc::speech
