// Narration of no known language with Whisper's model installed and Parakeet's not: Whisper
// listens for the language in the sound, French goes to Whisper and English to the desktop
// recogniser. The recognisers are doubles that note what they were asked.
#include "base/log/Log.h"
#include "fixtures/FixturePackage.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/SpeechEngine.h"
#include "speech/pipeline/NarrationRecognizers.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qc::speech {
namespace {

using Words = std::vector<RecordingTranscript::Word>;

// Gives word i the times 0.2 + 0.3 × i to 0.45 + 0.3 × i. Full stops stay on their words.
Words timed(const std::string& text)
{
    Words out;
    std::istringstream in(text);
    double t = 0.2;
    for (std::string w; in >> w; t += 0.3)
        out.push_back({w, t, t + 0.25});
    return out;
}

// What Whisper's language detection answers.
enum class Hears { french, english, nothing, damaged, stop };

// The desktop recogniser and Whisper installed, Parakeet not.
class Listening final : public NarrationRecognizers {
public:
    // The answer to the language question is fixed for the double's lifetime; each case makes a
    // new one.
    explicit Listening(Hears hears) : hears_(hears) {}

    bool systemInstalled() const override { return true; }
    bool parakeetInstalled() const override { return false; }
    bool whisperInstalled() const override { return true; }

    Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(std::span<const float>,
                                                                           std::string_view locale,
                                                                           const SpeechControl*) const override
    {
        // Noted before the locale is looked at, so a request that is then refused still shows in
        // the list.
        asked.push_back("system " + std::string(locale));
        // The pipeline has to turn the language "en" into the locale "en_US" itself. Any other
        // locale fails, so French sent here by mistake could not pass for a transcript.
        if (locale != "en_US")
            return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedLanguage, std::string(locale)));
        // The desktop recogniser answers with segments where the other two give single words, so
        // the timed words are grouped first.
        return RecordingTranscript::sentences(timed("Open the settings and choose the microphone."));
    }
    Result<Words, SpeechFailure> parakeet(std::span<const float>, const SpeechControl*) const override
    {
        // Not installed, so no case expects this entry; a stray call would show up in the compared
        // list.
        asked.push_back("parakeet");
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<Words, SpeechFailure> whisper(std::span<const float>, const std::string& language,
                                         const SpeechControl*) const override
    {
        // The language is part of the note, which lets the table tell "whisper fr" from Whisper
        // being asked for another language.
        asked.push_back("whisper " + language);
        return timed("Ouvrez les réglages et choisissez le micro.");
    }
    Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float> samples,
                                                                    const SpeechControl* control) const override
    {
        asked.push_back("language");
        // The language is heard in the sound itself, so the pipeline must hand over samples and
        // not an empty span.
        EXPECT_FALSE(samples.empty());
        // The first number is high for French (0.93) and low for English (0.04). An empty optional
        // means that listening worked but found no speech, while a failure means that listening
        // itself did not work. The cases keep these apart, though both end with the desktop's
        // language.
        switch (hears_) {
        case Hears::french:
            return std::optional(HeardLanguage{0.93, 4});
        case Hears::english:
            return std::optional(HeardLanguage{0.04, 4});
        case Hears::nothing:
            return std::optional<HeardLanguage>();
        case Hears::damaged:
            return fail(SpeechFailure::otherError(WhisperRecognizer::damagedSentence()));
        case Hears::stop:
            // The person stops the transcription while Whisper listens.
            if (stopping)
                stopping->cancel();
            // Shows that the caller's cancellation reaches the control the recogniser was given,
            // so a long listen can notice it.
            EXPECT_TRUE(control && control->cancelled());
            return fail(SpeechFailure::cancel());
        }
        // Every enumerator returns above; this gives the function a result for a value outside the
        // enumeration.
        return std::optional<HeardLanguage>();
    }

    // Calls in the order they came. Mutable because the recogniser methods are const.
    mutable std::vector<std::string> asked;
    // Not owned. It is set only for the Hears::stop run and must point to the control handed to
    // transcribeRecording; elsewhere it stays null.
    SpeechControl* stopping = nullptr;

private:
    Hears hears_;
};

// Turns the calls into one text such as "language, whisper fr", so a single comparison covers
// which recognisers were asked, how often and in what order. No calls give an empty text.
std::string joined(const std::vector<std::string>& list)
{
    std::string out;
    for (const auto& item : list)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Looks up the state folder at the time of the call, so it follows the environment in force while
// the test runs. A file that can't be opened gives an empty text.
std::string loggedSoFar()
{
    Log::flush();
    const char* state = std::getenv("XDG_STATE_HOME");
    std::ifstream in(std::filesystem::path(state ? state : "") / "Quellcast/Logs/Quellcast.log");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs each case on the same package and compares both the calls made and the transcript that came
// out, then stops one run in the middle of listening.
TEST(LanguageRouting, WhisperHearsTheLanguageWhenParakeetIsMissing)
{
    qc::test::PrivateHome home;
    qc::test::TempDir work;
    fixtures::FixtureSpec spec;
    spec.duration = 3;
    spec.width = 160;
    spec.height = 90;
    spec.micSound = true;
    auto project = fixtures::makeFixturePackage(work.path(), spec);
    ASSERT_TRUE(project) << project.error();

    // `engine` is the preference stored in the settings, `language` what the caller already knows,
    // and `hears` what Whisper would answer if asked.
    struct Case {
        std::string name;
        SpeechEngine engine;
        std::optional<std::string> language;
        Hears hears;
        std::string asked;
        std::string stored; // language and engine of the transcript
    };
    // Where nothing should be listened for, `hears` is set to the language that would lead
    // elsewhere: with "en" given, Whisper would say French. A needless question would thus change
    // the calls, and perhaps the recogniser too. The damaged model must not fail the run: it
    // counts like no speech heard.
    const Case cases[] = {
        {"French heard in the sound goes to Whisper", SpeechEngine::automatic, std::nullopt, Hears::french,
         "language, whisper fr", "fr whisper"},
        {"English heard in the sound goes to the desktop recogniser", SpeechEngine::automatic, std::nullopt,
         Hears::english, "language, system en_US", "en system"},
        {"no speech heard: the desktop's language", SpeechEngine::automatic, std::nullopt, Hears::nothing,
         "language, system en_US", "en system"},
        {"a model that can't be loaded still gives the desktop recogniser's words", SpeechEngine::automatic,
         std::nullopt, Hears::damaged, "language, system en_US", "en system"},
        {"a language given is not listened for", SpeechEngine::automatic, "en", Hears::french, "system en_US",
         "en system"},
        {"known French goes to Whisper straight away", SpeechEngine::automatic, "fr", Hears::english, "whisper fr",
         "fr whisper"},
        {"the desktop recogniser preferred: nothing is listened for", SpeechEngine::system, std::nullopt,
         Hears::french, "system en_US", "en system"},
    };
    // The desktop here speaks English: its language is the fallback.
    ASSERT_EQ(RecordingTranscript::systemLanguage(), "en");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preference lives in the application's settings and outlasts a case, so each case
        // sets its own.
        SettingsStore::application().set(speechEngineSetting, c.engine);
        // A stored transcript's language would count as known.
        std::filesystem::remove(project->folder / RecordingTranscript::fileName);
        const Listening recognizers(c.hears);
        auto made = transcribeRecording(*project, c.language, true, nullptr, nullptr, &recognizers);
        ASSERT_TRUE(made) << made.error().description();
        EXPECT_EQ(joined(recognizers.asked), c.asked);
        // The engine is optional in the transcript. A missing one becomes an empty text, which
        // matches no case.
        EXPECT_EQ(made->language + " " + made->engine.value_or(""), c.stored);
        auto stored = RecordingTranscript::stored(*project);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->language, made->language);
    }
    // The last case left the desktop recogniser preferred, under which Whisper is not asked for
    // the language. The stopped run below needs the automatic choice to get as far as listening.
    SettingsStore::application().set(speechEngineSetting, SpeechEngine::automatic);
    const std::string logged = loggedSoFar();
    EXPECT_NE(logged.find("transcript: the narration is in French"), std::string::npos) << logged;
    // Comes from the damaged case: the failure is not returned to the caller, so the log is where
    // its sentence can be seen.
    EXPECT_NE(logged.find("transcript: couldn't hear the narration's language: The French speech model couldn't be "
                          "loaded."),
              std::string::npos)
        << logged;

    // Stopped while listening: nothing is recognised or written.
    std::filesystem::remove(project->folder / RecordingTranscript::fileName);
    Listening stopping(Hears::stop);
    SpeechControl control;
    // The same control goes to the double and to transcribeRecording, so cancelling it from inside
    // heardLanguage acts like a person stopping the run.
    stopping.stopping = &control;
    auto stopped = transcribeRecording(*project, std::nullopt, true, &control, nullptr, &stopping);
    ASSERT_FALSE(stopped);
    // Unlike the damaged model, a cancellation must not fall back to the desktop recogniser. It
    // comes back as the result, and the list of calls ends at "language".
    EXPECT_EQ(stopped.error().kind, SpeechFailure::Kind::cancelled);
    EXPECT_EQ(joined(stopping.asked), "language");
    EXPECT_FALSE(std::filesystem::exists(project->folder / RecordingTranscript::fileName));
}

} // namespace
} // namespace qc::speech
