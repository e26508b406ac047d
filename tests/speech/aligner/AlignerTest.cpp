#include "speech/aligner/SpeechAligner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::speech {
namespace {

using Word = RecordingTranscript::Word;

const std::map<std::string, int> vocabulary{{"<pad>", 0}, {"a", 1}, {"b", 2}, {"c", 3}, {"o", 4}, {"k", 5}, {"e", 6}, {"'", 7}};

// Emissions from a script of frames: '_' is a blank frame, a letter a frame where that letter
// is heard. The heard column gets log-probability 0, every other −10.
Emissions scripted(const std::string& frames, int columns = 8)
{
    Emissions out;
    for (char f : frames) {
        std::vector<float> row(std::size_t(columns), -10.0f);
        const int column = f == '_' ? 0 : vocabulary.at(std::string(1, f));
        row[std::size_t(column)] = 0.0f;
        out.push_back(std::move(row));
    }
    return out;
}

// A model that answers every window with the same scores.
class FixedModel final : public AcousticModel {
public:
    explicit FixedModel(Emissions rows) : rows_(std::move(rows)) {}
    int calls = 0;
    Output run(std::span<const float> input) override
    {
        ++calls;
        EXPECT_EQ(input.size(), windowSamples);
        AcousticScores scores;
        scores.frames = 1000;
        scores.columns = int(rows_.front().size());
        for (int f = 0; f < scores.frames; ++f) {
            const auto& row = rows_[std::size_t(f) < rows_.size() ? std::size_t(f) : rows_.size() - 1];
            // Raw scores: the log-softmax in the aligner must turn them back into probabilities.
            for (float v : row)
                scores.scores.push_back(v + 3.0f + float(calls));
        }
        return std::optional<AcousticScores>(std::move(scores));
    }

private:
    Emissions rows_;
};

TEST(Aligner, ViterbiPlacesKnownLettersExactly)
{
    const SpeechAligner aligner("en", nullptr, vocabulary);
    const auto em = scripted("__aa_bb___cc_");
    auto spans = aligner.align({aligner.letters("ab"), aligner.letters("c")}, em, 0, int(em.size()));
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (SpeechAligner::Span{{2, 6}}));
    EXPECT_EQ(spans[1], (SpeechAligner::Span{{10, 11}}));

    // A doubled letter needs a blank between its two frames.
    const auto book = scripted("_bo_ok_");
    auto placed = aligner.align({aligner.letters("book")}, book, 0, int(book.size()));
    EXPECT_EQ(placed[0], (SpeechAligner::Span{{1, 5}}));

    // A window shorter than the letters, a word without letters and an empty list place nothing.
    auto tooShort = aligner.align({aligner.letters("abc")}, scripted("ab"), 0, 2);
    EXPECT_FALSE(tooShort[0]);
    auto noLetters = aligner.align({aligner.letters("..."), aligner.letters("a")}, scripted("_a_"), 0, 3);
    EXPECT_FALSE(noLetters[0]);
    EXPECT_EQ(noLetters[1], (SpeechAligner::Span{{1, 1}}));

    // Columns past the rows' width never place a word (a vocabulary that does not fit its model).
    auto narrow = aligner.align({{9}}, scripted("___"), 0, 3);
    EXPECT_FALSE(narrow[0]);
}

TEST(Aligner, LettersSpellNumbersAndFoldWhatTheVocabularyLacks)
{
    struct Case {
        const char* word;
        const char* language;
        std::optional<std::string> spelled;
    };
    const Case cases[] = {
        {"3rd", "en", "third"},       {"21st", "en", "twenty first"}, {"20th", "en", "twentieth"},
        {"0th", "en", "zeroth"},      {"12th", "en", "twelfth"},      {"5pm", "en", "five"},
        {"2024", "en", ""},           {"mp3", "en", ""},              {"word", "en", std::nullopt},
        {"1er", "fr", "premier"},     {"2e", "fr", "deuxieme"},       {"70", "fr", "soixante dix"},
        {"91", "fr", "quatre vingt onze"}, {"21", "fr", "vingt un"},  {"17", "fr", "dix sept"},
        {"0", "fr", "zero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeechAligner::spelledNumber(c.word, c.language), c.spelled) << c.word;

    const SpeechAligner en("en", nullptr, vocabulary);
    EXPECT_EQ(en.letters("Café,"), (std::vector<int>{3, 1, 6})); // "f" is not in the vocabulary; é folds to e
    EXPECT_EQ(en.letters("«back»"), (std::vector<int>{2, 1, 3, 5}));
    EXPECT_EQ(en.letters("o'k"), (std::vector<int>{4, 7, 5}));
    EXPECT_TRUE(en.letters("!!").empty());

    const SpeechAligner upper("de", nullptr, {{"[PAD]", 5}, {"A", 0}, {"ß", 1}, {"S", 2}});
    EXPECT_EQ(upper.blank(), 5);
    EXPECT_TRUE(upper.uppercase());
    EXPECT_EQ(upper.letters("aß"), (std::vector<int>{0, 1})); // ß has no one-letter capital: kept
}

TEST(Aligner, SpreadingUnplacedWords)
{
    const std::vector<Word> words{{"lead", 0.5, 0.6}, {"placed", 1.0, 1.5}, {"ab", 1.6, 1.7}, {"abcd", 1.7, 1.8},
                                  {"end", 2.5, 3.0}, {"x", 3.0, 3.05}};
    const auto spread = SpeechAligner::spreadUnplaced(words, {false, true, false, false, true, false});
    EXPECT_DOUBLE_EQ(spread[0].start, 0.5); // a leading run starts at the first word's old start
    EXPECT_DOUBLE_EQ(spread[0].end, 1.0);
    EXPECT_DOUBLE_EQ(spread[2].start, 1.5); // the gap 1.5…2.5 shared 2 : 4 by characters
    EXPECT_NEAR(spread[2].end, 1.5 + 1.0 / 3, 1e-12);
    EXPECT_NEAR(spread[3].end, 2.5, 1e-12);
    EXPECT_EQ(spread[5], words[5]); // a trailing gap of 0.05 s is under 0.08 s a word: kept

    EXPECT_TRUE(SpeechAligner::spreadUnplaced({}, {}).empty());
}

TEST(Aligner, EmissionsCoverEveryFrameOnceAcrossWindows)
{
    auto model = std::make_unique<FixedModel>(scripted("a"));
    auto* seen = model.get();
    const SpeechAligner aligner("en", std::move(model), vocabulary);
    // 30 s and 100 samples: two windows; the partial last frame is dropped.
    std::vector<float> samples(480000 + 100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(std::sin(double(i) * 0.01));
    auto em = aligner.emissions(samples);
    ASSERT_TRUE(em);
    EXPECT_EQ(em->size(), 1500u);
    EXPECT_EQ(seen->calls, 2);
    for (const auto& row : *em) {
        ASSERT_EQ(row.size(), 8u);
        double total = 0;
        for (float v : row)
            total += std::exp(double(v));
        EXPECT_NEAR(total, 1.0, 1e-4);
        EXPECT_NEAR(row[1], 0.0f, 1e-3);
    }

    // No model output at all: rows of blanks.
    const SpeechAligner silent("en", nullptr, vocabulary);
    auto blanks = silent.emissions(std::vector<float>(640));
    ASSERT_TRUE(blanks);
    ASSERT_EQ(blanks->size(), 2u);
    EXPECT_EQ((*blanks)[0], std::vector<float>{0.0f});
}

TEST(Aligner, AlignedAndPlaceRetimeWordsOnTheModelsFrames)
{
    // 2 s of audio, 100 frames: "ab" heard in frames 20–29, "c" in 60–64.
    std::string script(100, '_');
    script.replace(20, 5, "aaaaa");
    script.replace(25, 5, "bbbbb");
    script.replace(60, 5, "ccccc");
    const std::vector<float> samples(32000, 0.1f);
    const SpeechAligner aligner("en", std::make_unique<FixedModel>(scripted(script)), vocabulary);

    const std::vector<RecordingTranscript::Segment> segments{
        {0.3, 0.7, "ab", {{"ab", 0.3, 0.7}}}, {0, 0, "", {}}, {1.1, 1.4, "c ...", {{"c", 1.1, 1.3}, {"...", 1.3, 1.4}}}};
    auto words = aligner.aligned(segments, samples);
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 3u);
    EXPECT_NEAR((*words)[0].start, 0.40, 1e-9);
    EXPECT_NEAR((*words)[0].end, 0.60, 1e-9);
    EXPECT_NEAR((*words)[1].start, 1.20, 1e-9);
    EXPECT_NEAR((*words)[1].end, 1.30, 1e-9);
    EXPECT_EQ((*words)[2], (Word{"...", 1.3, 1.4})); // no letters: kept, its gap is too short to spread

    auto placed = aligner.place({"c"}, samples, 10.0);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(*placed);
    EXPECT_NEAR((**placed)[0].start, 11.2, 1e-9);
    auto none = aligner.place({"c"}, std::vector<float>(100), 0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

} // namespace
} // namespace qc::speech
