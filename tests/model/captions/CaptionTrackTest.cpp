#include "model/captions/CaptionTrack.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using Words = std::vector<TranscriptWord>;

CaptionTrack track(const std::vector<Words>& segments, int maxWords = 7,
                   std::vector<std::pair<double, double>> fillers = {},
                   std::function<bool(double)> shown = [](double) { return true; })
{
    return CaptionTrack({segments, std::move(fillers)}, [](double t) { return t; }, shown, maxWords,
                        [](double, double) { return std::nullopt; });
}

// The phrases' words as texts, for comparing with a table.
std::vector<std::vector<std::string>> texts(const CaptionTrack& t)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& p : t.phrases) {
        out.emplace_back();
        for (const auto& w : p.words)
            out.back().push_back(w.text);
    }
    return out;
}

// Short words 0.3 s long with 0.1 s between them.
Words run(const std::vector<std::string>& texts, double from = 0)
{
    Words out;
    for (const auto& t : texts) {
        out.push_back({t, from, from + 0.3});
        from += 0.4;
    }
    return out;
}

using Phrases = std::vector<std::vector<std::string>>;

TEST(CaptionTrackTest, PhraseBreaks)
{
    struct Case {
        const char* name;
        std::vector<Words> segments;
        int maxWords;
        Phrases expected;
    };
    const std::string long39(39, 'x');
    const Case cases[] = {
        {"gap over 0.7 s", {{{"a", 0, 0.3}, {"b", 1.1, 1.3}}}, 7, {{"a"}, {"b"}}},
        {"gap of 0.5 s", {{{"a", 0, 0.3}, {"b", 0.8, 1.0}}}, 7, {{"a", "b"}}},
        {"max words 3", {run({"a", "b", "c", "d", "e", "f", "g"})}, 3, {{"a", "b", "c"}, {"d", "e", "f"}, {"g"}}},
        {"max words 0", {run({"a", "b"})}, 0, {{"a"}, {"b"}}},
        {"38 characters", {run({"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd"})}, 7,
         {{"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}, {"dddddddddd"}}},
        {"exactly 38", {run({"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccccccccccc"})}, 7,
         {{"aaaaaaaaaaaa", "bbbbbbbbbbbb", "cccccccccccc"}}},
        {"one long word", {run({"a", long39, "b"})}, 7, {{"a"}, {long39}, {"b"}}},
        // Graphemes, not bytes: twelve accented letters count twelve.
        {"graphemes", {run({"éééééééééééé", "éééééééééééé", "éééééééééééé"})}, 7,
         {{"éééééééééééé", "éééééééééééé", "éééééééééééé"}}},
        {"sentence end", {run({"one.", "two?", "three!", "four"})}, 7, {{"one."}, {"two?"}, {"three!"}, {"four"}}},
        {"ellipsis and quote", {run({"so…", "he", "said.\"", "go"})}, 7, {{"so…", "he", "said.\"", "go"}}},
        {"segment end", {run({"a", "b"}), run({"c"}, 0.8)}, 7, {{"a", "b"}, {"c"}}},
        {"empty", {}, 7, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(track(c.segments, c.maxWords)), c.expected) << c.name;
}

TEST(CaptionTrackTest, FillersAndCutsLeaveWordsOut)
{
    // "um" in a filler range goes, and its neighbours then share one phrase.
    const Words words{{"so", 0, 0.3}, {"um", 0.4, 0.9}, {"yes", 0.95, 1.2}};
    EXPECT_EQ(texts(track({words}, 7, {{0.9, 0.4}})), (Phrases{{"so", "yes"}}));
    // A word starting in a cut is dropped even when it ends after it; one starting before stays.
    auto shown = [](double t) { return !(t >= 0.35 && t <= 0.5); };
    const Words cut{{"a", 0, 0.4}, {"b", 0.45, 0.8}, {"c", 0.85, 1}};
    EXPECT_EQ(texts(track({cut}, 7, {}, shown)), (Phrases{{"a", "c"}}));
    EXPECT_TRUE(track({cut}, 7, {}, [](double) { return false; }).phrases.empty());
}

TEST(CaptionTrackTest, PhraseEndsAndLookup)
{
    // The next phrase at 6.1 (gap 0.7), 5.6 (0.2) and 5.2 (overlap).
    for (auto [next, end] : {std::pair{6.1, 5.4}, std::pair{5.6, 5.6}, std::pair{5.2, 5.2}}) {
        const auto t = track({{{"one.", 4.5, 5.0}, {"two", next, next + 0.3}}});
        ASSERT_EQ(t.phrases.size(), 2u);
        EXPECT_DOUBLE_EQ(t.phrases[0].end, end) << next;
        EXPECT_DOUBLE_EQ(t.phrases[1].end, next + 0.7);
    }

    const auto t = track({{{"one.", 1, 1.5}, {"two.", 2.0, 2.5}, {"three", 4, 4.2}}});
    ASSERT_EQ(t.phrases.size(), 3u);
    EXPECT_EQ(t.phrases[0].end, 2.0); // joined: 1.9 to 2.0 is under 0.6 s
    EXPECT_EQ(t.phrase(0.99), std::nullopt);
    EXPECT_EQ(t.phrase(1.0)->first, 0);
    EXPECT_EQ(t.phrase(2.0)->first, 1); // the shared instant is the later phrase's
    EXPECT_EQ(t.phrase(2.89)->first, 1);
    EXPECT_EQ(t.phrase(2.9), std::nullopt); // its own end, nothing follows at once
    EXPECT_EQ(t.phrase(4.0)->second->words.front().text, "three");
}

TEST(CaptionTrackTest, WordsMoveOntoTheOutputAndTakeTheirStyle)
{
    const WordStyle bold{2, 3, true, std::nullopt, std::nullopt};
    const CaptionTrack t({{{{"a", 2, 2.4}, {"b", 2.9, 2.7}}}, {}}, [](double s) { return s - 1; },
                         [](double) { return true; }, 7, [&](double s, double e) -> std::optional<WordStyle> {
                             return s < 2.5 ? std::optional(bold) : std::nullopt;
                         });
    ASSERT_EQ(t.phrases.size(), 1u);
    const auto& w = t.phrases[0].words;
    EXPECT_EQ(w[0].start, 1);
    EXPECT_DOUBLE_EQ(w[0].end, 1.4);
    EXPECT_EQ(w[0].style, bold);
    // An end before its start is taken as the start.
    EXPECT_DOUBLE_EQ(w[1].end, 1.9);
    EXPECT_EQ(w[1].style, std::nullopt);
}

} // namespace
} // namespace qc
