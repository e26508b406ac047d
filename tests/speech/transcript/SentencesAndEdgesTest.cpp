#include "speech/transcript/RecordingTranscript.h"

#include <gtest/gtest.h>

namespace qc::speech {
namespace {

using Word = RecordingTranscript::Word;

std::vector<std::size_t> sizes(const std::vector<RecordingTranscript::Segment>& segments)
{
    std::vector<std::size_t> out;
    for (const auto& s : segments)
        out.push_back(s.words.size());
    return out;
}

// `count` words of 0.2 s, 0.1 s apart, then one more after `gap` seconds.
std::vector<Word> runThenGap(int count, double gap)
{
    std::vector<Word> out;
    double t = 0;
    for (int i = 0; i < count; ++i, t += 0.3)
        out.push_back({"w", t, t + 0.2});
    const double lastEnd = out.back().end;
    out.push_back({"next", lastEnd + gap, lastEnd + gap + 0.2});
    return out;
}

TEST(Sentences, SplitsAtPausesAndSentenceMarks)
{
    EXPECT_EQ(sizes(RecordingTranscript::sentences(runThenGap(1, 2.0))), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(sizes(RecordingTranscript::sentences(runThenGap(1, 1.99))), (std::vector<std::size_t>{2}));
    EXPECT_EQ(sizes(RecordingTranscript::sentences(runThenGap(6, 0.8))), (std::vector<std::size_t>{6, 1}));
    EXPECT_EQ(sizes(RecordingTranscript::sentences(runThenGap(5, 0.8))), (std::vector<std::size_t>{6}));
    const std::vector<Word> marks{{"Really?!", 0, 0.3}, {"Yes,", 0.4, 0.5}, {"sure…", 0.6, 0.7}, {"ok.", 0.8, 0.9}, {"Go", 1, 1.1}};
    const auto segments = RecordingTranscript::sentences(marks);
    EXPECT_EQ(sizes(segments), (std::vector<std::size_t>{1, 3, 1}));
    EXPECT_EQ(segments[1].text, "Yes, sure… ok.");
    EXPECT_DOUBLE_EQ(segments[1].start, 0.4);
    EXPECT_DOUBLE_EQ(segments[1].end, 0.9);
    EXPECT_TRUE(RecordingTranscript::sentences({}).empty());
}

TEST(Sentences, LanguageGuess)
{
    auto words = [](std::initializer_list<const char*> texts) {
        std::vector<Word> out;
        for (const char* t : texts)
            out.push_back({t, 0, 0});
        return out;
    };
    EXPECT_FALSE(RecordingTranscript::detectLanguage(words({"the", "cat"})));
    EXPECT_EQ(RecordingTranscript::detectLanguage(words({"This", "is", "the", "menu."})), "en");
    EXPECT_EQ(RecordingTranscript::detectLanguage(words({"Voici", "le", "menu", "des", "réglages."})), "fr");
    EXPECT_EQ(RecordingTranscript::detectLanguage(words({"le", "the", "menu"})), "en"); // a tie is English
    EXPECT_EQ(RecordingTranscript::detectLanguage(words({"xyz", "abc", "def"})), "en");
}

TEST(WordEdges, AlignedToVoiceRefitsOnlyOverlongWords)
{
    // Voice heard from 1.51 s to 1.89 s.
    const SpeakingTest voice = [](double a, double b) { return a < 1.89 && b > 1.51; };
    const std::vector<Word> words{{"open", 1.0, 2.5}, {"menu", 1.0, 1.8}, {"quiet", 3.0, 5.0}};
    const auto fitted = RecordingTranscript::alignedToVoice(words, voice);
    EXPECT_NEAR(fitted[0].start, 1.42, 1e-6); // the first 0.1 s window touching the voice
    EXPECT_NEAR(fitted[0].end, 1.98, 1e-6);   // the last window from the end that touches it
    EXPECT_EQ(fitted[1], words[1]);
    EXPECT_EQ(fitted[2], words[2]); // no voice at all: unchanged
}

TEST(WordEdges, EdgedMovesOntoTheVoiceWithinNeighbours)
{
    // Loud from 1.0 s to 2.0 s (frames 50..99 of 0.02 s), quiet elsewhere, 3 s long.
    std::vector<float> envelope(150, 0.0f);
    for (int k = 50; k < 100; ++k)
        envelope[k] = 0.5f;
    const std::vector<Word> words{{"hello", 1.2, 1.8}};
    const auto out = RecordingTranscript::edged(words, envelope, 0.02);
    EXPECT_LT(out[0].start, 1.0);  // pulled back over the loud onset, plus 0.04 s of air
    EXPECT_GT(out[0].start, 0.85);
    EXPECT_GT(out[0].end, 2.0);
    EXPECT_LT(out[0].end, 2.15);

    // The first word never starts before 0; a squeezed word still lasts 0.05 s.
    std::vector<float> loud(150, 0.5f);
    const std::vector<Word> squeezed{{"a", 0.01, 0.02}, {"b", 0.03, 0.04}, {"c", 0.04, 0.05}};
    const auto edges = RecordingTranscript::edged(squeezed, loud, 0.02);
    EXPECT_GE(edges[0].start, 0.0);
    for (const Word& w : edges)
        EXPECT_GE(w.end - w.start, 0.05 - 1e-12);

    EXPECT_EQ(RecordingTranscript::edged(words, {}, 0.02), words);
}

} // namespace
} // namespace qc::speech
