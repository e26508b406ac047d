#include "speech/captions/CaptionFixes.h"

#include "fixtures/FixturePackage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::speech {
namespace {

CaptionFix fix(double start, double end, std::string text, std::optional<std::string> heard = std::nullopt,
               std::optional<std::vector<TranscriptWord>> words = std::nullopt)
{
    return CaptionFix{start, end, std::move(text), std::move(words), std::move(heard)};
}

RecordingTranscript transcriptOf(std::vector<std::vector<Word>> segments)
{
    RecordingTranscript t;
    t.language = "en";
    for (auto& words : segments) {
        RecordingTranscript::Segment s;
        s.start = words.empty() ? 0 : words.front().start;
        s.end = words.empty() ? 0 : words.back().end;
        for (std::size_t i = 0; i < words.size(); ++i)
            s.text += (i ? " " : "") + words[i].text;
        s.words = std::move(words);
        t.segments.push_back(std::move(s));
    }
    return t;
}

const std::vector<Word> kCat{{"the", 1.0, 1.2}, {"big", 1.2, 1.5}, {"cat", 1.5, 1.9}};

TEST(CaptionFixesTest, WhichWordsAFixReplaces)
{
    using Indices = std::vector<std::size_t>;
    // By midpoint alone: 1.1 and 1.35 lie in 1.1...1.6, 1.7 does not.
    EXPECT_EQ(replacedIndices(fix(1.1, 1.6, "x"), kCat), (Indices{0, 1}));
    // What was heard steers the search to the run that reads like it.
    EXPECT_EQ(replacedIndices(fix(1.1, 1.6, "x", "big cat"), kCat), (Indices{1, 2}));
    EXPECT_EQ(replacedIndices(fix(1.1, 1.6, "x", "The, big!"), kCat), (Indices{0, 1}));

    // Equal distances: the run sharing more words with the time-based ones wins, else the first.
    const std::vector<Word> twice{{"go", 0, 0.2}, {"go", 0.3, 0.5}, {"stop", 0.6, 0.8}};
    EXPECT_EQ(replacedIndices(fix(0.25, 0.55, "x", "go"), twice), (Indices{1}));
    EXPECT_EQ(replacedIndices(fix(0.25, 0.26, "x", "go"), twice), (Indices{0}));

    // The search reaches 0.3 s past the edges, over at most 80 words.
    std::vector<Word> sparse;
    for (int i = 0; i < 90; ++i)
        sparse.push_back({"w" + std::to_string(i), i * 0.1, i * 0.1 + 0.08});
    EXPECT_EQ(replacedIndices(fix(1.0, 1.1, "x", "w8 w9"), sparse), (Indices{8, 9}));
    std::vector<Word> dense;
    for (int i = 0; i < 200; ++i)
        dense.push_back({"w" + std::to_string(i), i * 0.005, i * 0.005 + 0.004});
    EXPECT_EQ(replacedIndices(fix(0.5, 0.51, "x", "w60"), dense), (Indices{100, 101}));
}

TEST(CaptionFixesTest, EditDistance)
{
    EXPECT_EQ(fixDistance(U"flaw", U"lawn"), 2);
    EXPECT_EQ(fixDistance(U"", U"abc"), 3);
    EXPECT_EQ(fixDistance(U"abc", U""), 3);
    EXPECT_EQ(fixDistance(U"kitten", U"sitting"), 3);
    EXPECT_EQ(fixDistance(U"été", U"ete"), 2);
}

TEST(CaptionFixesTest, ReplacedSpanAndItsEdges)
{
    const auto t = transcriptOf({kCat});
    EXPECT_EQ(replacedSpan(fix(1.1, 1.6, "x"), t), (ReplacedSpan{1.0, 1.5, std::nullopt, 1.5}));
    EXPECT_EQ(replacedSpan(fix(1.3, 1.6, "x"), t), (ReplacedSpan{1.2, 1.5, 1.2, 1.5}));
    EXPECT_EQ(replacedSpan(fix(1.4, 1.6, "x"), t), (ReplacedSpan{1.4, 1.6, 1.5, 1.5}));
    // Covering nothing: the fix's own times, and the nearest words around them.
    EXPECT_EQ(replacedSpan(fix(3, 4, "x"), t), (ReplacedSpan{3, 4, 1.9, std::nullopt}));
}

TEST(CaptionFixesTest, ApplyingFixes)
{
    // Spread over the replaced word in proportion to length: New 3/7, York 4/7 of 0.6 s.
    auto york = applying(transcriptOf({{{"in", 1.5, 1.8}, {"newark", 2.0, 2.6}, {"today", 2.7, 3.0}}}),
                         {fix(2.0, 2.6, "New York")});
    ASSERT_EQ(york.segments.size(), 1u);
    const auto& w = york.segments[0].words;
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[1].text, "New");
    EXPECT_NEAR(w[1].end, 2.0 + 0.6 * 3 / 7, 1e-9);
    EXPECT_EQ(w[2].text, "York");
    EXPECT_NEAR(w[2].start, w[1].end, 1e-12);
    EXPECT_DOUBLE_EQ(w[2].end, 2.6);
    EXPECT_EQ(york.segments[0].text, "in New York today");

    // Stored words are used when they read as the text and fit between the neighbours.
    const std::vector<TranscriptWord> timed{{"New", 2.05, 2.3}, {"York", 2.3, 2.55}};
    const auto base = transcriptOf({{{"in", 1.5, 1.8}, {"newark", 2.0, 2.6}, {"today", 2.7, 3.0}}});
    EXPECT_EQ(applying(base, {fix(2.0, 2.6, "New York", std::nullopt, timed)}).segments[0].words[1].start, 2.05);
    // Text edited since timing, or words running past the next word's start + 0.05: spread.
    EXPECT_EQ(applying(base, {fix(2.0, 2.6, "New Yorks", std::nullopt, timed)}).segments[0].words[1].start, 2.0);
    const std::vector<TranscriptWord> late{{"New", 2.1, 2.4}, {"York", 2.4, 2.8}};
    EXPECT_EQ(applying(base, {fix(2.0, 2.6, "New York", std::nullopt, late)}).segments[0].words[1].start, 2.0);
    const std::vector<TranscriptWord> early{{"New", 1.7, 2.3}, {"York", 2.3, 2.55}};
    EXPECT_EQ(applying(base, {fix(2.0, 2.6, "New York", std::nullopt, early)}).segments[0].words[1].start, 2.0);

    // A blank text removes the words; a segment left empty goes.
    const auto two = transcriptOf({{{"uh", 0, 0.3}}, {{"hello", 1, 1.4}}});
    const auto blank = applying(two, {fix(0, 0.3, "  ")});
    ASSERT_EQ(blank.segments.size(), 1u);
    EXPECT_EQ(blank.segments[0].text, "hello");

    // No segments at all: one is made for the fix's words.
    const auto empty = applying(transcriptOf({}), {fix(1, 2, "hi there")});
    ASSERT_EQ(empty.segments.size(), 1u);
    EXPECT_EQ(empty.segments[0].text, "hi there");
    EXPECT_EQ(empty.segments[0].start, 1);
    EXPECT_EQ(empty.segments[0].end, 2);

    // Fixes apply in order of their starts, each to what the earlier ones left.
    const auto both = applying(base, {fix(2.7, 3.0, "tonight"), fix(1.5, 1.8, "on")});
    EXPECT_EQ(both.segments[0].text, "on newark tonight");
    EXPECT_EQ(applying(base, {}), base);
}

TEST(CaptionFixesTest, FindingPhrases)
{
    using Spans = std::vector<std::pair<double, double>>;
    const std::vector<Word> words{{"Please", 0, 0.3}, {"Don't", 0.4, 0.6}, {"stop,", 0.7, 1.0}, {"now", 1.1, 1.3}};
    EXPECT_EQ(occurrences("don\u2019t stop", words), (Spans{{0.4, 1.0}}));
    const std::vector<Word> stops{{"stop", 0, 1}, {"stop", 1, 2}, {"stop", 2, 3}};
    EXPECT_EQ(occurrences("stop stop", stops), (Spans{{0, 2}}));
    EXPECT_TRUE(occurrences("  ...  ", stops).empty());
    EXPECT_TRUE(occurrences("stop stop stop stop", stops).empty());
}

TEST(CaptionFixesTest, CorrectedTranscriptOfARecording)
{
    test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 1;
    spec.editsText = R"({"captions": {"fixes": [{"start": 2.0, "end": 2.6, "text": "New York"}]}})";
    auto project = fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(project) << project.error();
    EXPECT_EQ(corrected(*project), std::nullopt);

    auto t = transcriptOf({{{"in", 1.5, 1.8}, {"newark", 2.0, 2.6}}});
    const auto file = project->folder / std::string(RecordingTranscript::fileName);
    std::ofstream(file) << t.encoded();
    auto fixed = corrected(*project);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->segments[0].text, "in New York");

    // An older version of the file is not read.
    t.version = 8;
    std::ofstream(file, std::ios::trunc) << t.encoded();
    EXPECT_EQ(corrected(*project), std::nullopt);
}

TEST(CaptionFixesTest, TimingWithoutAnAlignerKeepsTheTextAndSaysWhatWasHeard)
{
    test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 1;
    auto project = fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(project) << project.error();
    const auto t = transcriptOf({kCat});
    const std::vector<TranscriptWord> old{{"dog", 1.5, 1.9}};

    const CaptionFix blank = timedFix(fix(1.1, 1.6, ""), *project, t);
    EXPECT_EQ(blank.heard, "the big");
    EXPECT_EQ(blank.words, std::nullopt);

    // A window of 0.05 s or less keeps the words it had.
    const auto tight = transcriptOf({{{"a", 0, 1.0}, {"b", 1.0, 1.02}, {"c", 1.02, 2}}});
    const CaptionFix kept = timedFix(fix(1.0, 1.02, "bee", std::nullopt, old), *project, tight);
    EXPECT_EQ(kept.words, old);
    EXPECT_EQ(kept.heard, "b");

    // No aligner model here (and no microphone): the words are left absent.
    const CaptionFix untimed = timedFix(fix(1.5, 1.9, "dog", "cat", old), *project, t);
    EXPECT_EQ(untimed.words, std::nullopt);
    EXPECT_EQ(untimed.heard, "cat");
    EXPECT_EQ(untimed.start, 1.5);
    EXPECT_EQ(untimed.text, "dog");
}

TEST(CaptionFixesTest, CaptionSourceLeavesFillersToTheTrack)
{
    const auto t = transcriptOf({{{"so", 0, 0.3}, {"um", 0.4, 0.7}, {"yes", 0.8, 1.0}}});
    const CaptionSource source = captionSource(t);
    ASSERT_EQ(source.segments.size(), 1u);
    EXPECT_EQ(source.segments[0].size(), 3u);
    ASSERT_FALSE(source.fillers.empty());
    EXPECT_LE(source.fillers[0].first, 0.55);
    EXPECT_GE(source.fillers[0].second, 0.55);
}

} // namespace
} // namespace qc::speech
