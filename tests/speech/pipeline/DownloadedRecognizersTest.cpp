#include "NarratedPackage.h"

#include "fixtures/TinyModels.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/pipeline/MicAudio.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <whisper.h>

#include <algorithm>
#include <fstream>

namespace qc::speech {
namespace {

using Kind = SpeechFailure::Kind;

// The downloaded recognisers run on small random models written by the test: they load and
// decode real narration end to end, though the words they hear are noise.
class DownloadedRecognizers : public ::testing::Test {
protected:
    qc::test::PrivateHome home;
    qc::test::TempDir work;

    void installWhisper(std::optional<int> heardLanguage = std::nullopt)
    {
        std::filesystem::create_directories(whisperModelFile().parent_path());
        fixtures::writeTinyWhisperModel(whisperModelFile(), heardLanguage);
        SettingsStore::application().set(whisperModelBytesSetting, std::int64_t(std::filesystem::file_size(whisperModelFile())));
        ASSERT_TRUE(whisperInstalled());
    }

    void installParakeet()
    {
        std::filesystem::create_directories(parakeetModelFile().parent_path());
        fixtures::writeTinyParakeetModel(parakeetModelFile());
        SettingsStore::application().set(parakeetModelBytesSetting, std::int64_t(std::filesystem::file_size(parakeetModelFile())));
        ASSERT_TRUE(parakeetInstalled());
    }

    // The tiny Whisper model's three words, in order, with times that rise inside its window.
    static void expectTinyWhisperWords(const std::vector<RecordingTranscript::Word>& words)
    {
        ASSERT_EQ(words.size(), std::size(fixtures::tinyWhisperWords));
        double previous = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, fixtures::tinyWhisperWords[i]);
            EXPECT_GE(words[i].start, previous) << words[i].text;
            EXPECT_GE(words[i].end, words[i].start + 0.0199) << words[i].text;
            EXPECT_LE(words[i].end, 30.0) << words[i].text;
            previous = words[i].start;
        }
    }

    static void expectTimesInside(const std::vector<RecordingTranscript::Word>& words, double duration)
    {
        double previous = 0;
        for (const auto& w : words) {
            EXPECT_GE(w.start, previous) << w.text;
            EXPECT_GE(w.end, w.start + 0.0199) << w.text;
            EXPECT_LE(w.end, duration + 0.05) << w.text;
            previous = w.start;
        }
    }

    bool scratchLeft() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
            if (entry.path().filename().string().starts_with("quellcast-mic-"))
                return true;
        return false;
    }
};

TEST_F(DownloadedRecognizers, FrenchNarrationIsHeardByWhisperAndStored)
{
    installWhisper();
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    auto result = transcribeRecording(*project, "fr", true);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->engine, "whisper");
    EXPECT_EQ(result->language, "fr");
    EXPECT_EQ(result->words().size(), std::size(fixtures::tinyWhisperWords));
    auto stored = RecordingTranscript::stored(*project);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *result);
    EXPECT_FALSE(scratchLeft());
}

TEST_F(DownloadedRecognizers, WhisperRunsOnTheNarrationWithTokenTimes)
{
    installWhisper();
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    auto samples = micSamples(*project, 0, 8);
    ASSERT_TRUE(samples);
    SpeechControl control;
    double lastProgress = -1;
    control.onProgress = [&](double f) { lastProgress = f; };
    auto words = WhisperRecognizer::words(whisperModelFile(), *samples, "fr", &control);
    ASSERT_TRUE(words) << words.error().description();
    expectTinyWhisperWords(*words);
    EXPECT_GE(lastProgress, 0.0);

    // Silence gives no error, whatever the model makes of it.
    const std::vector<float> silence(16000, 0.0f);
    auto quiet = WhisperRecognizer::words(whisperModelFile(), silence, "fr");
    ASSERT_TRUE(quiet) << quiet.error().description();
}

TEST_F(DownloadedRecognizers, CancellingStopsTheLibraryMidRun)
{
    installWhisper();
    installParakeet();
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    auto samples = micSamples(*project, 0, 15);
    ASSERT_TRUE(samples);

    // The library reports progress from inside its run; the stop asked for there is seen by its
    // abort check, and the call ends as cancelled rather than failed.
    SpeechControl whisperStop;
    whisperStop.onProgress = [&](double) { whisperStop.cancel(); };
    auto whisper = WhisperRecognizer::words(whisperModelFile(), *samples, "fr", &whisperStop);
    ASSERT_FALSE(whisper);
    EXPECT_EQ(whisper.error().kind, Kind::cancelled);

    SpeechControl early;
    early.cancel();
    auto parakeet = ParakeetRecognizer::words(parakeetModelFile(), *samples, &early);
    ASSERT_FALSE(parakeet);
    EXPECT_EQ(parakeet.error().kind, Kind::cancelled);

    // Through the pipeline: nothing written, no scratch file.
    SpeechControl pipelineStop;
    pipelineStop.onProgress = [&](double) { pipelineStop.cancel(); };
    auto stopped = transcribeRecording(*project, "fr", true, &pipelineStop);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, Kind::cancelled);
    EXPECT_FALSE(std::filesystem::exists(project->folder / "transcript.cast"));
    EXPECT_FALSE(scratchLeft());
}

TEST_F(DownloadedRecognizers, MissingOrDamagedModelsSayWhatToDo)
{
    const std::vector<float> second(16000, 0.0f);
    const auto missing = home.path() / "none.bin";
    auto noWhisper = WhisperRecognizer::words(missing, second, "fr");
    ASSERT_FALSE(noWhisper);
    EXPECT_EQ(noWhisper.error().description(),
              "The French speech model isn't downloaded yet. Download it on the Speech page of Settings.");
    auto noParakeet = ParakeetRecognizer::words(missing, second);
    ASSERT_FALSE(noParakeet);
    EXPECT_EQ(noParakeet.error().description(),
              "The speech model (Parakeet) isn't downloaded yet. Download it on the Speech page of Settings.");

    // Files cut short, and one that is not a model at all. (The size the settings give and the
    // digest keep such files from being installed; the runners still refuse them cleanly.)
    const auto cutWhisper = home.path() / "cut-whisper.bin";
    fixtures::writeTinyWhisperModel(cutWhisper);
    std::filesystem::resize_file(cutWhisper, std::filesystem::file_size(cutWhisper) / 2);
    const auto cutParakeet = home.path() / "cut-parakeet.bin";
    fixtures::writeTinyParakeetModel(cutParakeet);
    std::filesystem::resize_file(cutParakeet, std::filesystem::file_size(cutParakeet) / 2);
    const auto junk = home.path() / "junk.bin";
    std::ofstream(junk) << "not a model";
    for (const auto& file : {cutWhisper, junk}) {
        auto whisper = WhisperRecognizer::words(file, second, "fr");
        ASSERT_FALSE(whisper) << file;
        EXPECT_EQ(whisper.error().description(), "The French speech model couldn't be loaded. Remove it on the Speech "
                                                 "page of Settings and download it again.");
    }
    for (const auto& file : {cutParakeet, junk}) {
        auto parakeet = ParakeetRecognizer::words(file, second);
        ASSERT_FALSE(parakeet) << file;
        EXPECT_EQ(parakeet.error().description(), "The speech model (Parakeet) couldn't be loaded. Remove it on the "
                                                  "Speech page of Settings and download it again.");
    }

    // One byte short of the size the settings give is not installed.
    installWhisper();
    std::filesystem::resize_file(whisperModelFile(), std::filesystem::file_size(whisperModelFile()) - 1);
    EXPECT_FALSE(whisperInstalled());
}

TEST_F(DownloadedRecognizers, EnglishGoesToParakeetWhenItIsInstalled)
{
    installParakeet();
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    auto result = transcribeRecording(*project, "en", true);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->engine, "parakeet");
    EXPECT_EQ(result->language, "en");
    expectTimesInside(result->words(), 15.5);
    EXPECT_FALSE(scratchLeft());

    auto samples = micSamples(*project, 0, 15);
    ASSERT_TRUE(samples);
    auto words = ParakeetRecognizer::words(parakeetModelFile(), *samples);
    ASSERT_TRUE(words) << words.error().description();
    expectTimesInside(*words, 15.0);
}

// Whisper's own language detection on the sound: the tiny models take any speech for the
// language they were written to hear. A suite of its own, so that its process loads the model
// the pipeline runs on from the file written here (a loaded model is kept for the process).
class HeardLanguageTest : public DownloadedRecognizers {};

TEST_F(HeardLanguageTest, WhisperHearsTheNarrationsLanguageInTheSound)
{
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    auto samples = micSamples(*project, 0, 15);
    ASSERT_TRUE(samples);
    // Forty seconds of silence before the voice: the language is judged on the speech.
    std::vector<float> lateVoice(40 * 16000, 0.0f);
    lateVoice.insert(lateVoice.end(), samples->begin(), samples->end());
    const std::vector<float> judged = languageSample(lateVoice);
    EXPECT_GT(judged.size(), std::size_t(4 * 16000));
    EXPECT_LE(judged.size(), std::size_t(WhisperRecognizer::languageSeconds * 16000));

    for (const char* language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        const auto model = work.path() / (std::string(language) + ".bin");
        fixtures::writeTinyWhisperModel(model, whisper_lang_id(language));
        auto heard = WhisperRecognizer::heardLanguage(model, lateVoice);
        ASSERT_TRUE(heard) << heard.error().description();
        ASSERT_TRUE(*heard);
        EXPECT_EQ((*heard)->code(), language);
        EXPECT_GT(std::max((*heard)->french, (*heard)->english()), 0.9);
        EXPECT_GT((*heard)->seconds, 4.0);
        // Silence holds no language to hear.
        const std::vector<float> silence(5 * 16000, 0.0f);
        auto quiet = WhisperRecognizer::heardLanguage(model, silence);
        ASSERT_TRUE(quiet) << quiet.error().description();
        EXPECT_FALSE(*quiet);
    }

    // A narration of no known language, with Parakeet missing: French heard in the sound goes to
    // Whisper rather than to the desktop recogniser, which hears English only.
    installWhisper(whisper_lang_id("fr"));
    auto result = transcribeRecording(*project, std::nullopt, true);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->language, "fr");
    EXPECT_EQ(result->engine, "whisper");
    EXPECT_EQ(result->words().size(), std::size(fixtures::tinyWhisperWords));
    EXPECT_FALSE(scratchLeft());
}

} // namespace
} // namespace qc::speech
