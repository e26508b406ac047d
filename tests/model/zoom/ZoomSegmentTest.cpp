/*
 * Checks zoom segments from creation to playback timing: they are made from clicks or read from
 * JSON, their flags decide a mode, and neighbours are joined into runs that ease in and out.
 */
#include "model/pointer/ClickEvent.h"
#include "model/zoom/ZoomSegment.h"

#include <gtest/gtest.h>

#include <utility>

namespace qc {
namespace {

using nlohmann::json;
using Span = std::pair<double, double>;

std::vector<ClickEvent> clicksAt(std::initializer_list<double> times)
{
    std::vector<ClickEvent> out;
    for (double t : times)
        out.push_back({t, 0.5, 0.5, 0});
    return out;
}

TEST(ZoomSegmentTest, AutomaticZoomsFromClicks)
{
    struct Case {
        std::vector<ClickEvent> clicks;
        double duration;
        std::vector<Span> expected;
    };
    // A click zooms from 0.3 s before it to 3 s after it, cut to the duration. Clicks less than
    // 5.3 s apart share a zoom: 1 and 6.29 give 0.7 to 9.29, while 6.3 starts a second one at 6. A
    // click at 9.6 leaves 0.7 s of zoom and is kept; 9.9 would leave 0.4 s and gives none.
    const Case cases[] = {
        {{}, 10, {}},
        {clicksAt({-1, 11}), 10, {}},
        {clicksAt({1, 6.29}), 20, {{0.7, 9.29}}},
        {clicksAt({1, 6.3}), 20, {{0.7, 4}, {6, 9.3}}},
        {clicksAt({0.1}), 10, {{0, 3.1}}},
        {clicksAt({9.6}), 10, {{9.3, 10}}},
        {clicksAt({9.9}), 10, {}},
        {clicksAt({6.3, 1}), 20, {{0.7, 4}, {6, 9.3}}}, // order of the clicks does not matter
    };
    for (const auto& c : cases) {
        const auto zooms = ZoomSegment::fromClicks(c.clicks, c.duration, 5.3, 0.3, 3);
        ASSERT_EQ(zooms.size(), c.expected.size());
        for (std::size_t i = 0; i < zooms.size(); ++i) {
            EXPECT_NEAR(zooms[i].start, c.expected[i].first, 1e-9);
            EXPECT_NEAR(zooms[i].end, c.expected[i].second, 1e-9);
        }
    }

    // Zooms made from clicks get an anchor and ease of 0.5, not the 0.6 and 0.7 that fromJson
    // fills in for missing keys.
    const auto made = ZoomSegment::fromClicks(clicksAt({2}), 10, 5.3, 0.3, 3);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].caretAnchorX, 0.5);
    EXPECT_EQ(made[0].ease, 0.5);
    EXPECT_EQ(made[0].mode(), ZoomSegment::Mode::automatic);
}

TEST(ZoomSegmentTest, Reading)
{
    auto plain = ZoomSegment::fromJson(json::parse(R"({"start": 1, "end": 4})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale, 2);
    EXPECT_TRUE(plain->followCursor);
    EXPECT_EQ(plain->caretAnchorX, 0.6);
    EXPECT_EQ(plain->ease, 0.7);

    // An unknown or wrongly typed edge style falls back to stop and a null scale to its default,
    // whereas a string as scale or end, or a number as id, rejects the whole segment.
    EXPECT_EQ(ZoomSegment::fromJson(json::parse(R"({"start": 1, "end": 4, "edges": "wrap"})"))->edges,
              ZoomSegment::EdgeStyle::stop);
    EXPECT_EQ(ZoomSegment::fromJson(json::parse(R"({"start": 1, "end": 4, "edges": 2})"))->edges,
              ZoomSegment::EdgeStyle::stop);
    EXPECT_EQ(ZoomSegment::fromJson(json::parse(R"({"start": 1, "end": 4, "scale": null})"))->scale, 2);
    const char* broken[] = {R"({"start": 1, "end": 4, "scale": "2"})", R"({"start": 1})", R"({"start": 1, "end": "4"})",
                            R"({"start": 1, "end": 4, "id": 12})"};
    for (const char* text : broken)
        EXPECT_FALSE(ZoomSegment::fromJson(json::parse(text))) << text;

    ZoomSegment z = *plain;
    z.edges = ZoomSegment::EdgeStyle::softMirror;
    z.followCaret = true;
    z.parkCursorAtStart = true;
    const json j = z.toJson();
    // The count notices a key added to or lost from the output; the round trip below notices a
    // changed field that is not read back.
    EXPECT_EQ(j.size(), 17u);
    EXPECT_EQ(j["edges"], "softMirror");
    EXPECT_EQ(*ZoomSegment::fromJson(j), z);
}

TEST(ZoomSegmentTest, Modes)
{
    // Flags are set without clearing the earlier ones, which fixes their rank: followCursor being
    // off beats followCaret, and that beats tightFollow.
    ZoomSegment z;
    EXPECT_EQ(z.mode(), ZoomSegment::Mode::automatic);
    z.tightFollow = true;
    EXPECT_EQ(z.mode(), ZoomSegment::Mode::follow);
    z.followCaret = true;
    EXPECT_EQ(z.mode(), ZoomSegment::Mode::typing);
    z.followCursor = false;
    EXPECT_EQ(z.mode(), ZoomSegment::Mode::manual);
}

ZoomSegment segment(double start, double end, double ease = 0.7)
{
    ZoomSegment z;
    z.start = start;
    z.end = end;
    z.ease = ease;
    return z;
}

TEST(ZoomSegmentTest, RunsAndTheirEases)
{
    EXPECT_TRUE(ZoomSegment::runs({}).empty());
    // Segments may come in any order. A gap of 0.005 s is bridged, one of 0.02 s is not.
    EXPECT_EQ(ZoomSegment::runs({segment(2.005, 5), segment(0, 2)}).size(), 1u);
    EXPECT_EQ(ZoomSegment::runs({segment(0, 2), segment(2.02, 5)}).size(), 2u);
    // A long segment keeps the run open past a shorter one inside it.
    EXPECT_EQ(ZoomSegment::runs({segment(0, 10), segment(1, 2), segment(9, 12)}).size(), 1u);

    // A run starting at 0 has no ease in, and one ending 0.04 s before the duration has no ease
    // out. A run of 0.4 s cannot hold two eases of 0.7 s, so each gets half of it, 0.2 s.
    // Otherwise the first segment gives the ease in and the last the ease out.
    auto eases = ZoomSegment::runEases({segment(0, 1)}, 10);
    EXPECT_EQ(eases.easeIn, 0);
    eases = ZoomSegment::runEases({segment(3, 3.4)}, 10);
    EXPECT_NEAR(eases.easeIn, 0.2, 1e-12);
    EXPECT_NEAR(eases.easeOut, 0.2, 1e-12);
    eases = ZoomSegment::runEases({segment(5, 9.96)}, 10);
    EXPECT_EQ(eases.easeOut, 0);
    eases = ZoomSegment::runEases({segment(2, 4, 0.3), segment(4, 8, 0.9)}, 10);
    EXPECT_EQ(eases.start, 2);
    EXPECT_EQ(eases.end, 8);
    EXPECT_EQ(eases.easeIn, 0.3);
    EXPECT_EQ(eases.easeOut, 0.9);
}

} // namespace
} // namespace qc
