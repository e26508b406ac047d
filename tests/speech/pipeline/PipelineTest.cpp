/*
 * Takes synthesised narration through the whole transcription with the installed system
 * recogniser, from the microphone track to the stored transcript. The fixture gives each test its
 * own folders and skips it when the English model is missing. Besides the words, the tests check
 * what is left on disk: a private transcript after success, none after a failure, and no scratch
 * sound in either case.
 */
#include "NarratedPackage.h"

#include "speech/pipeline/MicAudio.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"
#include "support/WordErrorRate.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qc::speech {
namespace {

using Kind = SpeechFailure::Kind;

// Expected and heard text both go through the same wordKey, so the error rate compares words in
// one form.
std::vector<std::string> keys(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(RecordingTranscript::wordKey(w));
    return out;
}

// Every test runs with its own settings, models and temporary folders.
class Pipeline : public ::testing::Test {
protected:
    qc::test::PrivateHome home;
    qc::test::TempDir work;

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!SystemRecognizer::supports("en_US"))
            GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    }

    // Searches the private home and all folders below it by the name's beginning, since the rest
    // of a scratch file's name may vary.
    bool scratchLeft() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
            if (entry.path().filename().string().starts_with("quellcast-mic-"))
                return true;
        return false;
    }
};

// The WER bound allows for pocketsphinx's generic English model hearing a synthetic voice: it
// gets about half the words of this narration right (0.52 measured with each sentence decoded on
// its own, which hears real read speech better; SystemRecognizerTest holds that to account).
constexpr double maximumWordErrorRate = 0.6;

TEST_F(Pipeline, TranscribesTheNarrationAndStoresIt)
{
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    // No language is given, so "en" below has to be worked out by the pipeline. Reuse is allowed,
    // but a new package has nothing stored yet.
    auto result = transcribeRecording(*project, std::nullopt, false);
    ASSERT_TRUE(result) << result.error().description();
    const RecordingTranscript& t = *result;
    EXPECT_EQ(t.language, "en");
    EXPECT_EQ(t.engine, "system");
    EXPECT_EQ(t.aligned, false);

    std::string heard;
    // Starts below zero so that a first word at 0 would pass. Later starts may be equal but never
    // go back.
    double previous = -1;
    for (const auto& w : t.words()) {
        heard += w.text + " ";
        EXPECT_GE(w.start, previous) << w.text;
        EXPECT_GT(w.end, w.start) << w.text;
        // The speech begins at 0.5 s; the bound leaves 0.2 s for a recogniser that places the
        // first word early.
        EXPECT_GE(w.start, 0.3) << "the narration starts 0.5 s in: " << w.text;
        EXPECT_LE(w.end, 15.5) << w.text;
        previous = w.start;
    }
    const double wer = qc::test::wordErrorRate(keys(test::narrationText()), keys(heard));
    EXPECT_LT(wer, maximumWordErrorRate) << "heard: " << heard;
    EXPECT_EQ(t.segments.size(), 4u) << "each sentence, between the narration's pauses, is heard on its own";

    auto stored = RecordingTranscript::stored(*project);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, t);
    EXPECT_FALSE(scratchLeft());
    // What was said is the user's alone.
    EXPECT_EQ(std::filesystem::status(project->folder / "transcript.cast").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A second call reuses the stored transcript without touching the file.
    const auto written = std::filesystem::last_write_time(project->folder / "transcript.cast");
    // Names the language the stored transcript already has, so it still fits the request.
    auto again = transcribeRecording(*project, "en", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, t);
    EXPECT_EQ(std::filesystem::last_write_time(project->folder / "transcript.cast"), written);
}

// Three ways to fail run on one package. The checks for the transcript and scratch files come at
// the end and so cover all of them.
TEST_F(Pipeline, FailuresWriteNothingAndLeaveNoScratchFile)
{
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    const auto file = project->folder / "transcript.cast";

    // Cancelled before recognising, and cancelled half-way through recognising.
    SpeechControl early;
    early.cancel();
    auto stopped = transcribeRecording(*project, std::nullopt, true, &early);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, Kind::cancelled);

    SpeechControl midway;
    // Called while the transcription runs. It cancels the very control that reports, at the first
    // fraction above one half.
    midway.onProgress = [&](double fraction) {
        if (fraction > 0.5)
            midway.cancel();
    };
    auto stoppedLater = transcribeRecording(*project, std::nullopt, true, &midway);
    ASSERT_FALSE(stoppedLater);
    EXPECT_EQ(stoppedLater.error().kind, Kind::cancelled);

    // French has no system recogniser: the sentence says where its model comes from.
    ASSERT_FALSE(canTranscribe("fr"));
    auto french = transcribeRecording(*project, "fr", true);
    ASSERT_FALSE(french);
    // The failure carries the locale "fr_CA", not the "fr" that was asked for.
    EXPECT_EQ(french.error(), SpeechFailure::of(Kind::unsupportedLanguage, "fr_CA"));
    EXPECT_EQ(french.error().description(), "Transcribing French needs the French speech model: download it on the "
                                            "Speech page of Quellcast's settings, then ask for French again.");

    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(scratchLeft());
}

// The sound is the same as in the other tests; only the second track's name in the pointer record
// differs. The microphone is therefore found by its name, not by its position.
TEST_F(Pipeline, ARecordingWithoutAMicrophoneTrackSaysSo)
{
    auto project = test::narratedPackage(work.path(), "voice");
    ASSERT_TRUE(project);
    auto result = transcribeRecording(*project, std::nullopt, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::noMicrophone);
    EXPECT_EQ(result.error().description(), "This recording has no microphone track.");
    EXPECT_FALSE(scratchLeft());

    // Reading samples directly must give the same kind of failure as the whole transcription.
    auto none = micSamples(*project, 0, 1);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind, Kind::noMicrophone);
}

TEST_F(Pipeline, MicSamplesReadTheSecondSoundTrack)
{
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    auto samples = micSamples(*project, -1.0, 0.25);
    ASSERT_TRUE(samples) << samples.error().description();
    EXPECT_EQ(samples->size(), 4000u); // from 0 (not −1) to 0.25 s at 16 kHz
    float peak = 0;
    for (float s : *samples)
        peak = std::max(peak, std::abs(s));
    // The narration starts at 0.5 s, so the first 0.25 s of its track is silent. Reading the first
    // sound track by mistake would bring in the tone and exceed the bound.
    EXPECT_LT(peak, 0.01f) << "silence before the narration, not the system tone";
}

} // namespace
} // namespace qc::speech
