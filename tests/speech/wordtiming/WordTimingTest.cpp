#include "GeneratedModels.h"
#include "NarratedPackage.h"

#include "base/log/Log.h"
#include "speech/aligner/SpeechAligner.h"
#include "speech/aligner/TorchAcousticModel.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/SpeechModels.h"
#include "speech/pipeline/MicAudio.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace qc::speech {
namespace {

using Word = RecordingTranscript::Word;
using test::Matrix;

// The program's log goes to a folder of this binary's own, chosen before anything logs.
class LogHome final : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1); }
    qc::test::TempDir dir;
};
LogHome* const logHome = static_cast<LogHome*>(::testing::AddGlobalTestEnvironment(new LogHome));

std::string loggedText()
{
    Log::flush();
    std::ifstream in(logHome->dir.path() / "state/Quellcast/Logs/Quellcast.log");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The vocabulary of the generated models: the blank, then a to z, then the apostrophe.
std::map<std::string, int> letterVocabulary()
{
    std::map<std::string, int> table{{"<pad>", 0}, {"'", 27}};
    for (char c = 'a'; c <= 'z'; ++c)
        table[std::string(1, c)] = c - 'a' + 1;
    return table;
}
constexpr int letterColumns = 28;

std::string vocabularyJson()
{
    std::string json = "{";
    for (const auto& [key, column] : letterVocabulary())
        json += (json.size() > 1 ? "," : "") + std::string("\"") + key + "\":" + std::to_string(column);
    return json + "}";
}

// Scores that are the first columns of each 20 ms frame of the (normalised) window, scaled by a
// parameter: audio with one loud sample per frame makes the model "hear" the column of that sample.
const char* const echoForward = R"(
def forward(self, x):
    frames = x.size(1) // 320
    heard = x[:, : frames * 320].reshape(1, frames, 320)
    return heard[:, :, : self.gain.size(1)] * self.gain
)";

Matrix gain(int columns)
{
    return {1, columns, std::vector<float>(std::size_t(columns), 2.0f)};
}

// Audio for the echo model: one frame per character of the script, '_' the blank, a letter that
// letter's column.
std::vector<float> spoken(const std::string& script)
{
    std::vector<float> samples(script.size() * SpeechAligner::samplesPerFrame, 0.0f);
    const auto vocabulary = letterVocabulary();
    for (std::size_t f = 0; f < script.size(); ++f) {
        const int column = script[f] == '_' ? 0 : vocabulary.at(std::string(1, script[f]));
        samples[f * SpeechAligner::samplesPerFrame + std::size_t(column)] = 1.0f;
    }
    return samples;
}

std::string blanks(std::size_t frames)
{
    return std::string(frames, '_');
}

std::size_t argmax(const std::vector<float>& row)
{
    return std::size_t(std::max_element(row.begin(), row.end()) - row.begin());
}

// Every fraction a piece of speech work reported, in order.
struct ProgressSeen {
    ProgressSeen()
    {
        control.onProgress = [this](double fraction) { fractions.push_back(fraction); };
    }
    SpeechControl control;
    std::vector<double> fractions;
};

class WordTiming : public ::testing::Test {
protected:
    qc::test::PrivateHome home;
    qc::test::TempDir work;

    // Installs an aligner for `language` whose model file `write` makes.
    std::filesystem::path install(const std::string& language,
                                  const std::function<void(const std::filesystem::path&)>& write)
    {
        const auto folder = *alignerFolder(language);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "vocab.json") << vocabularyJson();
        if (write)
            write(folder / "model.pt");
        return folder / "model.pt";
    }

    std::unique_ptr<SpeechAligner> echoAligner(int columns = letterColumns)
    {
        install("en", [&](const auto& file) { test::saveModel(file, echoForward, {{"gain", gain(columns)}}); });
        return SpeechAligner::load("en");
    }
};

TEST_F(WordTiming, EmissionsComeFromTheModelWindowByWindow)
{
    auto aligner = echoAligner(6);
    ASSERT_TRUE(aligner);

    // 45.3 s: three overlapping windows, and a last partial frame that is dropped.
    const std::size_t frames = 2265;
    std::vector<float> samples(frames * 320 + 200, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
        samples[f * 320 + f % 6] = 1.0f;
    auto em = aligner->emissions(samples);
    ASSERT_TRUE(em) << em.error();
    ASSERT_EQ(em->size(), frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto& row = (*em)[f];
        ASSERT_EQ(row.size(), 6u) << "frame " << f;
        ASSERT_EQ(argmax(row), f % 6) << "frame " << f << " is the model's answer for its own 20 ms";
        double total = 0;
        for (float v : row)
            total += std::exp(double(v));
        ASSERT_NEAR(total, 1.0, 1e-4) << "frame " << f << " holds log-probabilities";
    }
}

TEST_F(WordTiming, EachWindowMovesTheProgressWithinTheAlignersShare)
{
    auto aligner = echoAligner();
    ASSERT_TRUE(aligner);

    // 45 s: windows end at 20 s, 39 s and the end of the audio.
    const auto samples = spoken(blanks(2250));
    ProgressSeen seen;
    seen.control.setShare(0.8, 1);
    auto words = aligner->aligned({{1, 2, "cab", {{"cab", 1, 2}}}}, samples, &seen.control);
    ASSERT_TRUE(words) << words.error();
    ASSERT_EQ(seen.fractions.size(), 3u);
    EXPECT_NEAR(seen.fractions[0], 0.8 + 0.2 * 20.0 / 45.0, 1e-9);
    EXPECT_NEAR(seen.fractions[1], 0.8 + 0.2 * 39.0 / 45.0, 1e-9);
    EXPECT_EQ(seen.fractions[2], 1.0);
}

TEST_F(WordTiming, WordsTakeTheFramesWhereTheModelHearsTheirLetters)
{
    auto aligner = echoAligner();
    ASSERT_TRUE(aligner);

    // A short stretch timed from its own start.
    auto placed = aligner->place({"Cab,", "bed"}, spoken(blanks(5) + "cab" + blanks(3) + "bed" + blanks(4)), 2.0);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(*placed);
    ASSERT_EQ((*placed)->size(), 2u);
    EXPECT_NEAR((**placed)[0].start, 2.10, 1e-9);
    EXPECT_NEAR((**placed)[0].end, 2.16, 1e-9);
    EXPECT_NEAR((**placed)[1].start, 2.22, 1e-9);
    EXPECT_NEAR((**placed)[1].end, 2.28, 1e-9);

    // A whole narration: "facade" straddles the frame where the first 20 s window hands over to
    // the second; the recogniser's rough times are off by about a third of a second.
    const std::string script = blanks(972) + "facade" + blanks(522) + "be_ad" + blanks(200);
    const std::vector<RecordingTranscript::Segment> segments{
        {19.2, 19.9, "facade", {{"facade", 19.2, 19.9}}},
        {29.8, 30.5, "bead...", {{"bead", 29.8, 30.1}, {"...", 30.1, 30.5}}},
    };
    auto words = aligner->aligned(segments, spoken(script));
    ASSERT_TRUE(words) << words.error();
    ASSERT_EQ(words->size(), 3u);
    EXPECT_NEAR((*words)[0].start, 972 * 0.02, 1e-9);
    EXPECT_NEAR((*words)[0].end, 978 * 0.02, 1e-9);
    EXPECT_NEAR((*words)[1].start, 1500 * 0.02, 1e-9);
    EXPECT_NEAR((*words)[1].end, 1505 * 0.02, 1e-9);
    // A word without letters is spread after its placed neighbour.
    EXPECT_NEAR((*words)[2].start, 1505 * 0.02, 1e-9);
    EXPECT_NEAR((*words)[2].end, 30.5, 1e-9);
}

TEST_F(WordTiming, ModelFilesThatCannotRun)
{
    const std::string reinstall = "Remove it on the Speech page of Settings and download it again.";
    const std::string notLoaded = "\u201CWord timing (English)\u201D couldn't be loaded. " + reinstall;
    const std::string notRun = "\u201CWord timing (English)\u201D couldn't time the narration's words. " + reinstall;
    const auto echo = [](const std::filesystem::path& file) {
        test::saveModel(file, echoForward, {{"gain", gain(letterColumns)}});
    };
    enum class Outcome { notInstalled, notLoaded, runFails, blankRows, letterRows };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        Outcome outcome;
    };
    const Case cases[] = {
        {"no model file", nullptr, Outcome::notInstalled},
        {"not a model", [](const auto& file) { std::ofstream(file) << "<html>502 Bad Gateway</html>"; }, Outcome::notLoaded},
        {"cut short",
         [&](const auto& file) {
             echo(file);
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         },
         Outcome::notLoaded},
        {"no forward method", [](const auto& file) { test::saveModel(file, "", {{"gain", gain(3)}}); }, Outcome::notLoaded},
        {"fails on the audio",
         [](const auto& file) { test::saveModel(file, "def forward(self, x):\n    return x.reshape(7, -1, 3)\n"); },
         Outcome::runFails},
        {"a two-dimensional answer",
         [](const auto& file) { test::saveModel(file, "def forward(self, x):\n    return x.reshape(1000, 320)\n"); },
         Outcome::blankRows},
        {"a number", [](const auto& file) { test::saveModel(file, "def forward(self, x):\n    return 3\n"); }, Outcome::blankRows},
        {"a tuple",
         [](const auto& file) {
             test::saveModel(file, R"(
def forward(self, x):
    frames = x.size(1) // 320
    heard = x[:, : frames * 320].reshape(1, frames, 320)
    return (heard[:, :, : self.gain.size(1)] * self.gain, x)
)",
                             {{"gain", gain(letterColumns)}});
         },
         Outcome::letterRows},
        {"a dictionary",
         [](const auto& file) {
             test::saveModel(file, R"(
def forward(self, x):
    frames = x.size(1) // 320
    heard = x[:, : frames * 320].reshape(1, frames, 320)
    return {"logits": heard[:, :, : self.gain.size(1)] * self.gain}
)",
                             {{"gain", gain(letterColumns)}});
         },
         Outcome::letterRows},
    };
    const auto samples = spoken(blanks(10) + "cab" + blanks(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(*alignerFolder("en"));
        install("en", c.write);
        EXPECT_EQ(alignerInstalled("en"), c.outcome != Outcome::notInstalled);
        auto aligner = SpeechAligner::load("en");
        if (c.outcome == Outcome::notInstalled || c.outcome == Outcome::notLoaded) {
            EXPECT_FALSE(aligner);
            if (c.outcome == Outcome::notLoaded) {
                EXPECT_NE(loggedText().find("aligner: couldn't load the en model: " + notLoaded), std::string::npos);
            }
            continue;
        }
        ASSERT_TRUE(aligner);
        auto em = aligner->emissions(samples);
        if (c.outcome == Outcome::runFails) {
            ASSERT_FALSE(em);
            EXPECT_EQ(em.error(), notRun);
            auto words = aligner->aligned({{0, 0.4, "cab", {{"cab", 0.1, 0.3}}}}, samples);
            ASSERT_FALSE(words);
            EXPECT_EQ(words.error(), notRun);
            continue;
        }
        ASSERT_TRUE(em) << em.error();
        ASSERT_EQ(em->size(), 23u);
        if (c.outcome == Outcome::blankRows) {
            // No usable answer is no error: every frame is a blank, and no word can be placed.
            for (const auto& row : *em)
                EXPECT_EQ(row, std::vector<float>{0.0f});
            auto words = aligner->place({"cab"}, samples, 0);
            ASSERT_TRUE(words);
            EXPECT_FALSE(*words);
        } else {
            EXPECT_EQ(argmax((*em)[10]), 3u) << "c";
            EXPECT_EQ(argmax((*em)[12]), 2u) << "b";
        }
    }
}

TEST_F(WordTiming, AModelFileIsReadOncePerProcessUntilItIsReplaced)
{
    const auto file = install("en", [](const auto& file) { test::saveModel(file, echoForward, {{"gain", gain(letterColumns)}}); });
    ASSERT_TRUE(SpeechAligner::load("en"));

    // The same name, size and time: the model in memory is used, the file is not read again.
    const auto written = std::filesystem::last_write_time(file);
    const auto size = std::filesystem::file_size(file);
    std::ofstream(file, std::ios::trunc) << std::string(size, 'x');
    std::filesystem::last_write_time(file, written);
    auto again = SpeechAligner::load("en");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->emissions(spoken("cab")));

    // A file downloaded again is read afresh (here it is damaged).
    std::filesystem::last_write_time(file, written + std::chrono::seconds(5));
    EXPECT_FALSE(SpeechAligner::load("en"));
}

TEST_F(WordTiming, ARemovedModelLeavesMemory)
{
    auto& store = SpeechModels::shared();
    // Any change of the store lets go of models whose files are gone (those of earlier tests).
    store.remove(SpeechModel::aligner("de"));
    const int before = acousticModelsInMemory();

    const auto file = install("en", [](const auto& file) { test::saveModel(file, echoForward, {{"gain", gain(letterColumns)}}); });
    ASSERT_TRUE(SpeechAligner::load("en"));
    EXPECT_EQ(acousticModelsInMemory(), before + 1) << "read once, the model is kept for the next transcription";

    store.remove(SpeechModel::aligner("en"));
    EXPECT_EQ(acousticModelsInMemory(), before) << "removed on the Speech page, the model stayed in memory";

    // An aligner at work keeps its model through a removal, and lets go of it when it ends.
    install("en", [](const auto& file) { test::saveModel(file, echoForward, {{"gain", gain(letterColumns)}}); });
    auto working = SpeechAligner::load("en");
    ASSERT_TRUE(working);
    store.remove(SpeechModel::aligner("en"));
    EXPECT_EQ(acousticModelsInMemory(), before + 1);
    EXPECT_TRUE(working->emissions(spoken("cab")));
    working.reset();
    EXPECT_EQ(acousticModelsInMemory(), before);

    // A file replaced and read afresh lets go of the model of its former contents.
    install("en", [](const auto& file) { test::saveModel(file, echoForward, {{"gain", gain(letterColumns)}}); });
    ASSERT_TRUE(SpeechAligner::load("en"));
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    ASSERT_TRUE(SpeechAligner::load("en"));
    EXPECT_EQ(acousticModelsInMemory(), before + 1);
}

// Cancels its work after the model's first window.
class CancellingModel final : public AcousticModel {
public:
    CancellingModel(std::unique_ptr<AcousticModel> model, SpeechControl& control) : model_(std::move(model)), control_(control) {}
    int runs = 0;
    Output run(std::span<const float> input) override
    {
        ++runs;
        control_.cancel();
        return model_->run(input);
    }

private:
    std::unique_ptr<AcousticModel> model_;
    SpeechControl& control_;
};

TEST_F(WordTiming, CancellingStopsBeforeTheNextWindow)
{
    const auto file = install("en", [](const auto& file) { test::saveModel(file, echoForward, {{"gain", gain(letterColumns)}}); });
    auto model = loadTorchAcousticModel(file, "Word timing (English)");
    ASSERT_TRUE(model) << model.error();
    SpeechControl control;
    auto cancelling = std::make_unique<CancellingModel>(std::move(*model), control);
    auto* counter = cancelling.get();
    const SpeechAligner aligner("en", std::move(cancelling), letterVocabulary());

    const auto samples = spoken(blanks(2000)); // 40 s: three windows
    auto words = aligner.aligned({{1, 2, "cab", {{"cab", 1, 2}}}}, samples, &control);
    ASSERT_FALSE(words);
    EXPECT_EQ(words.error(), SpeechAligner::cancelledSentence);
    EXPECT_EQ(counter->runs, 1);
}

// Emissions planted for the recogniser's words of a real narration: each letter of each segment's
// words is heard for three frames, followed by a blank frame, from the segment's start on, so the
// words take less time than the recogniser gave them (a one-letter word still lasts the 0.05 s
// the voice's edges give every word). Every other frame is a blank.
struct Planted {
    Matrix table{1000, letterColumns, std::vector<float>(std::size_t(1000 * letterColumns), -8.0f)};
    std::vector<std::pair<double, double>> times; // per word, start and end
    std::vector<bool> firstOfSegment;
};

Planted planted(const std::vector<RecordingTranscript::Segment>& segments)
{
    Planted out;
    for (int f = 0; f < out.table.rows; ++f)
        out.table.values[std::size_t(f * letterColumns)] = 0.0f;
    const SpeechAligner spelling("en", nullptr, letterVocabulary());
    for (const auto& segment : segments) {
        int frame = int(segment.start / 0.02) + 2;
        bool first = true;
        for (const auto& word : segment.words) {
            const auto columns = spelling.letters(word.text);
            const int start = frame;
            for (int column : columns) {
                for (int held = 0; held < 3; ++held) {
                    float* row = &out.table.values[std::size_t((frame + held) * letterColumns)];
                    row[0] = -8.0f;
                    row[column] = 0.0f;
                }
                frame += 4;
            }
            out.times.emplace_back(start * 0.02, (frame - 1) * 0.02);
            out.firstOfSegment.push_back(first);
            first = false;
        }
    }
    return out;
}

TEST_F(WordTiming, AnAlignerThatCannotRunKeepsTheRecognisersTimes)
{
    if (!SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);
    install("en", [](const auto& file) { test::saveModel(file, "def forward(self, x):\n    return x.reshape(7, -1, 3)\n"); });
    ProgressSeen seen;
    auto kept = transcribeRecording(*project, "en", true, &seen.control);
    ASSERT_TRUE(kept) << kept.error().description();
    // The aligner's share is skipped, not left unfinished.
    ASSERT_FALSE(seen.fractions.empty());
    EXPECT_TRUE(std::is_sorted(seen.fractions.begin(), seen.fractions.end()));
    EXPECT_EQ(seen.fractions.back(), 1.0);
    EXPECT_EQ(kept->aligned, false);
    EXPECT_GE(kept->words().size(), 8u);
    EXPECT_EQ(*RecordingTranscript::stored(*project), *kept);
    EXPECT_NE(loggedText().find("transcript: word timing failed: \u201CWord timing (English)\u201D couldn't time the "
                                "narration's words. Remove it on the Speech page of Settings and download it again."),
              std::string::npos);
}

TEST_F(WordTiming, TheAlignerOfTheNarrationsLanguageRetimesItsWords)
{
    if (!SystemRecognizer::supports("en_US"))
        GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    auto project = test::narratedPackage(work.path());
    ASSERT_TRUE(project);

    // What the recogniser hears, as the pipeline gives it to the aligner.
    auto position = micPosition(*project);
    ASSERT_TRUE(position);
    auto scratch = micFile(*project, *position);
    ASSERT_TRUE(scratch);
    auto samples = samplesOf(*scratch);
    std::filesystem::remove(*scratch);
    ASSERT_TRUE(samples);
    auto heard = SystemRecognizer::transcribe(*samples, "en_US");
    ASSERT_TRUE(heard) << heard.error().description();
    std::vector<Word> recognised;
    for (const auto& segment : *heard)
        recognised.insert(recognised.end(), segment.words.begin(), segment.words.end());
    ASSERT_GE(recognised.size(), 8u);
    const Planted plan = planted(*heard);
    ASSERT_LT(plan.times.back().second, 15.0);

    install("en", [&](const auto& file) {
        test::saveModel(file, "def forward(self, x):\n    return self.table.unsqueeze(0)\n", {{"table", plan.table}});
    });
    ProgressSeen seen;
    auto transcript = transcribeRecording(*project, "en", true, &seen.control);
    ASSERT_TRUE(transcript) << transcript.error().description();
    EXPECT_EQ(transcript->aligned, true);
    // Recognition fills the progress up to the aligner's share, which the aligner's one window
    // (the narration is under 20 s) then completes; nothing reads 100 % before the aligner ran.
    const auto& fractions = seen.fractions;
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    const auto firstDone = std::find(fractions.begin(), fractions.end(), 1.0);
    ASSERT_NE(firstDone, fractions.begin());
    EXPECT_NEAR(*(firstDone - 1), 0.8, 1e-9) << "the recogniser's last report";
    EXPECT_EQ(fractions.end() - firstDone, 2) << "the aligner's window, then the end of the work";
    EXPECT_EQ(transcript->engine, "system");
    const auto words = transcript->words();
    ASSERT_EQ(words.size(), recognised.size());
    double moved = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].text);
        EXPECT_EQ(words[i].text, recognised[i].text);
        const auto [start, end] = plan.times[i];
        // The voice's edges may widen a word, never past its neighbours.
        EXPECT_LE(words[i].start, start + 1e-9);
        EXPECT_GE(words[i].end, end - 1e-9);
        if (i > 0) {
            EXPECT_GE(words[i].start, plan.times[i - 1].second - 1e-9);
            if (!plan.firstOfSegment[i]) {
                EXPECT_NEAR(words[i].start, start, 0.02 + 1e-9);
            }
        }
        if (i + 1 < words.size()) {
            EXPECT_LE(words[i].end, plan.times[i + 1].first + 1e-9);
        }
        moved = std::max(moved, std::abs(words[i].start - recognised[i].start));
    }
    EXPECT_GT(moved, 0.3) << "the planted times are not the recogniser's";
    EXPECT_EQ(*RecordingTranscript::stored(*project), *transcript);
}

} // namespace
} // namespace qc::speech
