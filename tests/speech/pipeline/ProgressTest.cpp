// The progress a transcription shows runs from 0 to 1 and never goes back, however many
// recognisers hear the narration. The recognisers here are doubles that report their own
// progress and answer fixed words, so that the French second pass can be made to happen.
#include "fixtures/FixturePackage.h"
#include "speech/pipeline/NarrationRecognizers.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <sstream>

namespace qc::speech {
namespace {

using Words = std::vector<RecordingTranscript::Word>;

Words wordsOf(const std::string& text)
{
    Words out;
    std::istringstream in(text);
    double t = 0.2;
    for (std::string w; in >> w; t += 0.3)
        out.push_back({w, t, t + 0.25});
    return out;
}

void reportSteps(const SpeechControl* control)
{
    if (control)
        for (double f : {0.0, 0.25, 0.5, 0.75, 1.0})
            control->report(f);
}

// Parakeet answers `heard`; Whisper answers French words. Both installed, the system
// recogniser not.
class DoubleRecognizers final : public NarrationRecognizers {
public:
    explicit DoubleRecognizers(std::string heard) : heard_(std::move(heard)) {}

    bool systemInstalled() const override { return false; }
    bool parakeetInstalled() const override { return true; }
    bool whisperInstalled() const override { return true; }

    Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> system(std::span<const float>, std::string_view,
                                                                           const SpeechControl*) const override
    {
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    Result<Words, SpeechFailure> parakeet(std::span<const float>, const SpeechControl* control) const override
    {
        ++passes;
        reportSteps(control);
        return wordsOf(heard_);
    }
    Result<Words, SpeechFailure> whisper(std::span<const float>, const std::string& language,
                                         const SpeechControl* control) const override
    {
        ++passes;
        EXPECT_EQ(language, "fr");
        reportSteps(control);
        return wordsOf("Bonjour et bienvenue dans la démo");
    }
    // Parakeet, installed, finds the language itself: Whisper is never asked to listen for it.
    Result<std::optional<HeardLanguage>, SpeechFailure> heardLanguage(std::span<const float>,
                                                                    const SpeechControl*) const override
    {
        ADD_FAILURE() << "Whisper listened for the language though Parakeet is installed";
        return std::optional<HeardLanguage>();
    }

    mutable int passes = 0;

private:
    std::string heard_;
};

TEST(TranscriptionProgress, RisesToTheEndThroughEveryPass)
{
    qc::test::PrivateHome home;
    qc::test::TempDir work;
    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.micSound = true;
    auto project = fixtures::makeFixturePackage(work.path(), spec);
    ASSERT_TRUE(project) << project.error();

    struct Case {
        std::optional<std::string> language;
        std::string heard;
        std::string engine;
        int passes;
    };
    const Case cases[] = {
        {std::nullopt, "Bonjour et bienvenue dans la démo", "whisper", 2}, // French found: Whisper again
        {std::nullopt, "Welcome to the demo and the settings", "parakeet", 1}, // English: no second pass
        {"fr", "unused", "whisper", 1},                                  // known French: Whisper only
        {"en", "Welcome to the demo and the settings", "parakeet", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.value_or("unknown") + ", Parakeet hears \"" + c.heard + "\"");
        // A stored transcript's language would count as known.
        std::filesystem::remove(project->folder / RecordingTranscript::fileName);
        DoubleRecognizers recognizers(c.heard);
        std::mutex lock;
        std::vector<double> shown;
        SpeechControl control;
        control.onProgress = [&](double f) {
            std::lock_guard guard(lock);
            shown.push_back(f);
        };
        auto made = transcribeRecording(*project, c.language, true, &control, nullptr, &recognizers);
        ASSERT_TRUE(made) << made.error().description();
        EXPECT_EQ(made->engine, c.engine);
        EXPECT_EQ(recognizers.passes, c.passes);
        ASSERT_FALSE(shown.empty());
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_GE(shown[i], shown[i - 1]) << "the progress went back at report " << i;
        EXPECT_EQ(shown.front(), 0);
        EXPECT_EQ(shown.back(), 1);
    }
}

} // namespace
} // namespace qc::speech
