/*
 * Fixes the JSON form of the three edit records: which keys may be missing, which wrong values are
 * forgiven and which make reading fail. Typing edits and cuts need a valid id, start and end, and
 * a wrong type in their other fields is an error, except for a cut's transition and direction,
 * which fall back to defaults. A frame hold accepts any object and falls back key by key. Round
 * trips go through dumped text, so they also cover how numbers are written and parsed again.
 */
#include "model/typing/CutEdit.h"
#include "model/typing/FrameHold.h"
#include "model/typing/TypingEdit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qc {
namespace {

using nlohmann::json;

// Upper case is the form that comes out; the first test reads the same id in lower case.
const char* const kId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// The six keys written are id, start, end, pace, ease and removeTypos. An unset speechUntil is
// left out, not written as null.
TEST(TypingEditJson, MissingKeysTakeDefaultsAndSpeechUntilIsWrittenOnlyWhenSet)
{
    const auto edit = TypingEdit::fromJson(json::parse(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","start":2,"end":6})"));
    ASSERT_TRUE(edit) << edit.error();
    EXPECT_EQ(edit->id.string(), kId);
    EXPECT_EQ(edit->start, 2);
    EXPECT_EQ(edit->end, 6);
    EXPECT_EQ(edit->pace, 14);
    EXPECT_TRUE(edit->ease);
    EXPECT_TRUE(edit->removeTypos);
    EXPECT_FALSE(edit->speechUntil.has_value());
    const json written = edit->toJson();
    EXPECT_FALSE(written.contains("speechUntil"));
    EXPECT_EQ(written.size(), 6u);
    EXPECT_EQ(written["id"], kId);
}

TEST(TypingEditJson, RoundTrip)
{
    // The optional fields differ from their defaults, so a key lost in writing or reading would
    // show up as a difference.
    const TypingEdit edit{Uuid::make(), 1.25, 7.5, 20, false, false, 6.75};
    const auto back = TypingEdit::fromJson(json::parse(edit.toJson().dump()));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, edit);
}

TEST(TypingEditJson, Failures)
{
    // A valid object without its braces. The rows built on it add one field of the wrong type, so
    // that field alone must cause the failure.
    const std::string base = std::string(R"("id":")") + kId + R"(","start":1,"end":2)";
    const std::string rows[] = {
        R"([1,2])",
        R"("text")",
        R"({"start":1,"end":2})",
        R"({"id":"not-a-uuid","start":1,"end":2})",
        std::string(R"({"id":")") + kId + R"(","end":2})",
        std::string(R"({"id":")") + kId + R"(","start":"1","end":2})",
        std::string(R"({"id":")") + kId + R"(","start":1,"end":null})",
        "{" + base + R"(,"pace":"fast"})",
        "{" + base + R"(,"ease":1})",
        "{" + base + R"(,"removeTypos":"yes"})",
        "{" + base + R"(,"speechUntil":true})",
    };
    for (const auto& text : rows)
        EXPECT_FALSE(TypingEdit::fromJson(json::parse(text))) << text;
}

TEST(CutEditJson, LenientTransitionAndDirectionStrictOtherwise)
{
    // Left without its closing brace so that each case can append its own fields.
    const std::string head = std::string(R"({"id":")") + kId + R"(","start":4,"end":6)";

    // An unknown transition name reads as glide instead of failing.
    const auto wipe = CutEdit::fromJson(json::parse(head + R"(,"transition":"wipe"})"));
    ASSERT_TRUE(wipe) << wipe.error();
    EXPECT_EQ(wipe->transition, CutEdit::Transition::glide);
    EXPECT_EQ(wipe->transitionLength, 0.45);
    EXPECT_EQ(wipe->direction, CutEdit::Direction::automatic);
    EXPECT_FALSE(wipe->cursorLeads);

    const auto slide = CutEdit::fromJson(json::parse(head + R"(,"transition":"slide","direction":7})"));
    ASSERT_TRUE(slide) << slide.error();
    EXPECT_EQ(slide->transition, CutEdit::Transition::slide);
    EXPECT_EQ(slide->transitionLength, 0.45); // not the slide's proposed length
    EXPECT_EQ(slide->direction, CutEdit::Direction::automatic);

    // Leniency ends with those two fields: a text length, a number for a flag, a bad id, a missing
    // end or a null document is refused.
    EXPECT_FALSE(CutEdit::fromJson(json::parse(head + R"(,"transitionLength":"long"})")));
    EXPECT_FALSE(CutEdit::fromJson(json::parse(head + R"(,"cursorLeads":0})")));
    EXPECT_FALSE(CutEdit::fromJson(json::parse(R"({"id":"x","start":4,"end":6})")));
    EXPECT_FALSE(CutEdit::fromJson(json::parse(std::string(R"({"id":")") + kId + R"(","start":4})")));
    EXPECT_FALSE(CutEdit::fromJson(json::parse("null")));
}

// Walks all pairs, 5 * 9 = 45, and checks the text in the JSON as well as the value read back.
// Comparing only the values would miss a raw text changed on both sides.
TEST(CutEditJson, EveryTransitionAndDirectionRoundTripsByRawText)
{
    for (const auto transition : CutEdit::Transition::all()) {
        for (const auto direction : CutEdit::Direction::all()) {
            const CutEdit cut{Uuid::make(), 1, 2, transition, 0.7, direction, true};
            const json written = cut.toJson();
            EXPECT_EQ(written["transition"], std::string(transition.rawValue()));
            EXPECT_EQ(written["direction"], std::string(direction.rawValue()));
            const auto back = CutEdit::fromJson(json::parse(written.dump()));
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(*back, cut);
        }
    }
}

// Fixes the order of both lists, the raw texts and the properties of each transition. The size
// assertions make a newly added value fail until it gets a row here, and keep the index valid.
TEST(CutEditTransition, Table)
{
    using T = CutEdit::Transition;
    struct Row {
        T transition;
        const char* raw;
        bool both;
        double length;
    };
    const Row rows[] = {
        {T::glide, "glide", false, 0.45},
        {T::hard, "hard_cut", false, 0.45},
        {T::continuous, "continuous", false, 0.45},
        {T::slide, "slide", true, 0.8},
        {T::appSwitch, "app_switch", true, 1.2},
    };
    ASSERT_EQ(T::all().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(T::all()[i], rows[i].transition);
        EXPECT_EQ(rows[i].transition.rawValue(), rows[i].raw);
        EXPECT_EQ(T::fromRaw(rows[i].raw), rows[i].transition);
        EXPECT_EQ(rows[i].transition.showsBothShots(), rows[i].both);
        EXPECT_EQ(rows[i].transition.defaultLength(), rows[i].length);
    }
    // Only the full raw text is accepted: hard_cut, not hard.
    EXPECT_FALSE(T::fromRaw("hard").has_value());
    const char* const directions[] = {"auto", "left", "right", "up", "down", "up_left", "up_right", "down_left", "down_right"};
    ASSERT_EQ(CutEdit::Direction::all().size(), std::size(directions));
    for (std::size_t i = 0; i < std::size(directions); ++i)
        EXPECT_EQ(CutEdit::Direction::all()[i].rawValue(), directions[i]);
}

// A missing or unusable key takes its own default and leaves the others as they were read. Without
// a usable id each read makes a new one, so two reads of the same empty object differ.
TEST(FrameHoldJson, EveryKeyReadsOnItsOwn)
{
    const auto empty = FrameHold::fromJson(json::object());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->id.isNull());
    EXPECT_EQ(empty->at, -1);
    EXPECT_EQ(empty->length, 0);
    const auto again = FrameHold::fromJson(json::object());
    ASSERT_TRUE(again);
    EXPECT_NE(again->id, empty->id);

    struct Row {
        const char* text;
        double at;
        double length;
    };
    // A negative length becomes 0, but a negative at is kept: -4 stays -4 and does not turn into
    // the default -1.
    const Row rows[] = {
        {R"({"length":-3})", -1, 0},
        {R"({"at":"soon","length":"long"})", -1, 0},
        {R"({"at":5,"length":2,"id":42})", 5, 2},
        {R"({"at":-4,"length":1.5})", -4, 1.5},
    };
    for (const auto& row : rows) {
        const auto hold = FrameHold::fromJson(json::parse(row.text));
        ASSERT_TRUE(hold) << row.text;
        EXPECT_EQ(hold->at, row.at) << row.text;
        EXPECT_EQ(hold->length, row.length) << row.text;
        EXPECT_FALSE(hold->id.isNull()) << row.text;
    }
    // The leniency is per key; the value itself must still be an object.
    EXPECT_FALSE(FrameHold::fromJson(json::array()));

    const FrameHold hold{Uuid::make(), 3.5, 2};
    const auto back = FrameHold::fromJson(json::parse(hold.toJson().dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, hold);
}

} // namespace
} // namespace qc
