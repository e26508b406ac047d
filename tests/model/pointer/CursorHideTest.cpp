/*
 * Checks when hidden spans make the pointer fade and how such spans are stored. Visibility is
 * computed from a time and a list of spans, going from 1 for shown to 0 for hidden. The JSON tests
 * cover the round trip, the id given to a span stored without one, and the input that is refused.
 */
#include "model/pointer/CursorHide.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace qc {
namespace {

using Spans = std::vector<std::pair<double, double>>;

TEST(CursorHide, VisibilityCurve)
{
    struct Case {
        Spans hides;
        double at;
        double visible;
    };
    const double halfway = 0.5;
    // The fade follows 4u³ in its first half. At 1.95 both overlapping spans are 0.05 s from an
    // edge, so u = 1/3 and visibility is 1 - 4/27, about 0.852; their product would be about
    // 0.726.
    const double eased = 1 - 4.0 / 27.0; // a third of the way into a 0.15 s fade
    // Fades lie inside the span, so both edges still show the pointer fully. A span shorter than
    // two fades shares its length between them: 2 to 2.2 fades for 0.1 s each way, is half visible
    // at 2.05 and hidden at 2.1.
    const Case cases[] = {
        {{}, 2.5, 1},
        {{{2, 3}}, 2.0, 1},
        {{{2, 3}}, 3.0, 1},
        {{{2, 3}}, 1.9, 1},
        {{{2, 3}}, 2.075, halfway},
        {{{2, 3}}, 2.15, 0},
        {{{2, 3}}, 2.5, 0},
        {{{2, 3}}, 2.85, 0},
        {{{2, 3}}, 2.925, halfway},
        {{{2, 2.2}}, 2.1, 0},
        {{{2, 2.2}}, 2.05, halfway},
        // Overlapping hides take the lower opacity, never the product.
        {{{1, 2}, {1.9, 3}}, 1.95, eased},
        {{{1.9, 3}, {1, 2}}, 1.95, eased},
        {{{1, 2}, {1.5, 1.6}}, 1.55, 0},
        // Spans that mean nothing leave the pointer shown.
        {{{3, 2}}, 2.5, 1},
        {{{std::numeric_limits<double>::quiet_NaN(), 3}}, 2.5, 1},
        {{{2, 3}}, std::numeric_limits<double>::quiet_NaN(), 1},
        {{{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CursorHide::visibility(c.at, c.hides), c.visible, 1e-9)
            << "at " << c.at << " with " << c.hides.size() << " hides";
    }
}

TEST(CursorHide, VisibilityFadesSmoothlyAtBothEnds)
{
    const Spans hide{{2, 3}};
    const double justAfterStart = CursorHide::visibility(2.001, hide);
    EXPECT_LT(justAfterStart, 1);
    // One millisecond in, a linear fade would already be down to about 0.993; the eased one has
    // barely moved.
    EXPECT_GT(justAfterStart, 0.999);
    double previous = 1;
    for (double t = 2.0; t <= 2.15; t += 0.005) {
        const double v = CursorHide::visibility(t, hide);
        EXPECT_LE(v, previous) << t;
        previous = v;
    }
    EXPECT_GT(CursorHide::visibility(2.999, hide), 0.999);
}

TEST(CursorHide, JsonRoundTrip)
{
    const CursorHide hide{Uuid::make(), 1.25, 2.5};
    const nlohmann::json json = hide.toJson();
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(json["id"], hide.id.string());
    EXPECT_EQ(CursorHide::fromJson(json).value(), hide);
}

TEST(CursorHide, IdOfAHideStoredWithoutOne)
{
    // An absent id and a null one are treated alike.
    for (const char* text : {R"({"start":1,"end":2})", R"({"id":null,"start":1,"end":2})"}) {
        const nlohmann::json json = nlohmann::json::parse(text);
        const auto first = CursorHide::fromJson(json);
        const auto second = CursorHide::fromJson(json);
        ASSERT_TRUE(first && second) << text;
        EXPECT_FALSE(first->id.isNull());
        EXPECT_NE(first->id, second->id) << "a random id is made on every read";

        const Uuid derived = Uuid::fromName("hide 1 2");
        // The callback sees start and end already read, so it can derive the same id from them on
        // every read.
        const auto stable = CursorHide::fromJson(json, [&](const CursorHide& read) {
            EXPECT_EQ(read.start, 1);
            EXPECT_EQ(read.end, 2);
            return derived;
        });
        ASSERT_TRUE(stable);
        EXPECT_EQ(stable->id, derived);
    }

    const Uuid stored = Uuid::make();
    nlohmann::json withId = {{"id", stored.string()}, {"start", 1}, {"end", 2}};
    const auto kept = CursorHide::fromJson(withId, [](const CursorHide&) -> Uuid {
        ADD_FAILURE() << "a stored id is used as it is";
        return {};
    });
    EXPECT_EQ(kept.value().id, stored);
}

TEST(CursorHide, UnreadableHides)
{
    // A missing id is replaced, but one that is present and malformed makes the whole hide
    // unreadable, as does a bound that is missing, null or a string.
    for (const char* text : {
             R"({"end":2})",
             R"({"start":1})",
             R"({"start":null,"end":2})",
             R"({"start":"1","end":2})",
             R"({"id":5,"start":1,"end":2})",
             R"({"id":"not an id","start":1,"end":2})",
             R"([1,2])",
         }) {
        EXPECT_FALSE(CursorHide::fromJson(nlohmann::json::parse(text))) << text;
    }
}

} // namespace
} // namespace qc
