#include "platform/files/LimitedJson.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string nestedArrays(int depth, const std::string& inner = "1")
{
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

std::string nestedObjects(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"a":)";
    text += "null";
    text += std::string(std::size_t(depth), '}');
    return text;
}

} // namespace

// The limit counts objects and arrays alike, mixed, and holds at exactly its depth; deeper
// text is refused with the reason, however deep it goes, without the parser recursing.
TEST(LimitedJson, ParsesUpToTheDepthLimitAndRefusesDeeper)
{
    const auto deepest = qc::parseLimitedJson(nestedArrays(qc::maxJsonDepth));
    ASSERT_TRUE(deepest) << deepest.error();
    const nlohmann::json* inner = &*deepest;
    for (int i = 0; i < qc::maxJsonDepth; ++i) {
        ASSERT_TRUE(inner->is_array());
        inner = &(*inner)[0];
    }
    EXPECT_EQ(*inner, 1);
    EXPECT_TRUE(qc::parseLimitedJson(nestedObjects(qc::maxJsonDepth)));
    EXPECT_TRUE(qc::parseLimitedJson(nestedArrays(31, nestedObjects(33))));

    for (const std::string& text : {nestedArrays(qc::maxJsonDepth + 1), nestedObjects(qc::maxJsonDepth + 1),
                                    nestedArrays(32, nestedObjects(33)), std::string(1'000'000, '[')}) {
        const auto refused = qc::parseLimitedJson(text);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "the text is nested more than 64 levels deep");
    }

    // Siblings do not add up: many shallow values side by side are fine.
    std::string wide = "[";
    for (int i = 0; i < 1000; ++i)
        wide += (i ? "," : "") + nestedArrays(10);
    wide += "]";
    EXPECT_TRUE(qc::parseLimitedJson(wide));
    EXPECT_TRUE(qc::parseLimitedJson(nestedArrays(3), 3));
    EXPECT_FALSE(qc::parseLimitedJson(nestedArrays(4), 3));
}

// Everything the library parses comes back as it would from the library alone; anything it
// refuses is refused with its description.
TEST(LimitedJson, GivesTheLibrarysValueOrItsReason)
{
    const std::string text =
        R"({"n":-3,"u":18446744073709551615,"f":0.25,"s":"é\u00e9","b":[true,false,null],"o":{},"e":[]})";
    const auto parsed = qc::parseLimitedJson(text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, nlohmann::json::parse(text));
    EXPECT_TRUE((*parsed)["u"].is_number_unsigned());
    EXPECT_TRUE((*parsed)["n"].is_number_integer());
    EXPECT_EQ(qc::parseLimitedJson(" 7 ")->get<int>(), 7);

    for (const char* bad : {"", "{", R"({"a":1,})", "[1] [2]", "nul", "1e400", "\"\\ud800\""}) {
        SCOPED_TRACE(bad);
        const auto refused = qc::parseLimitedJson(bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().rfind("[json.exception.", 0), 0u) << refused.error();
    }
}

// The streamed array's items are handed over in order and left out of the value; everything
// else, including arrays of the same name deeper down, is parsed as usual; the limit counts the
// items' levels too, and whatever the taker throws ends the parse.
TEST(LimitedJson, HandsOverTheStreamedArrayItemByItem)
{
    std::vector<std::pair<nlohmann::json, std::size_t>> taken;
    const qc::StreamedArray streamed{"items", [&taken](nlohmann::json&& item, std::size_t index) {
        taken.emplace_back(std::move(item), index);
    }};

    const std::string text =
        R"({"a":1,"items":[{"x":[1,{"y":2}]},3,"s",null,[4,5],{}],"b":{"items":[6]},"c":[{"items":[7]}],"d":"items"})";
    const auto parsed = qc::parseLimitedJson(text, streamed);
    ASSERT_TRUE(parsed) << parsed.error();
    nlohmann::json expected = nlohmann::json::parse(text);
    const nlohmann::json items = expected["items"];
    expected["items"] = nlohmann::json::array();
    EXPECT_EQ(*parsed, expected);
    ASSERT_EQ(taken.size(), items.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].first, items[i]) << i;
        EXPECT_EQ(taken[i].second, i);
    }

    // Not an array, or not at the top: kept as it is.
    taken.clear();
    for (const char* kept : {R"({"items":{"a":[1]}})", R"({"items":5})", R"([{"items":[1]}])", R"({"o":{"items":[1]}})"}) {
        const auto value = qc::parseLimitedJson(kept, streamed);
        ASSERT_TRUE(value) << kept;
        EXPECT_EQ(*value, nlohmann::json::parse(kept));
    }
    EXPECT_TRUE(taken.empty());

    // The key again: numbering starts again.
    const auto twice = qc::parseLimitedJson(R"({"items":[1,2],"items":[3]})", streamed);
    ASSERT_TRUE(twice);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[2].second, 0u);

    // Levels inside items count: the top object, the array and the item make three.
    EXPECT_TRUE(qc::parseLimitedJson(R"({"items":[[1]]})", streamed, 3));
    const auto deep = qc::parseLimitedJson(R"({"items":[[[1]]]})", streamed, 3);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error(), "the text is nested more than 3 levels deep");
    EXPECT_FALSE(qc::parseLimitedJson(R"({"items":[1,)", streamed));

    const qc::StreamedArray refusing{"items", [](nlohmann::json&&, std::size_t index) {
        if (index == 1)
            throw std::runtime_error("the second item is wrong");
    }};
    EXPECT_THROW(qc::parseLimitedJson(R"({"items":[1,2,3]})", refusing), std::runtime_error);
}

// With wanted keys, an object item hands over only their values, in the order asked, and is
// never built: other keys are read past, however deep their values go (the limit still counts
// them), a key given twice gives its last value, a missing key gives null; items that are no
// object are handed over whole as before.
TEST(LimitedJson, HandsOverTheWantedKeysOfEachItem)
{
    std::vector<std::pair<nlohmann::json, std::size_t>> fields;
    std::vector<std::pair<nlohmann::json, std::size_t>> whole;
    const qc::StreamedArray streamed{
        "items", [&whole](nlohmann::json&& item, std::size_t index) { whole.emplace_back(std::move(item), index); },
        {"b", "a"}, [&fields](std::span<const nlohmann::json> values, std::size_t index) {
            fields.emplace_back(nlohmann::json(std::vector<nlohmann::json>(values.begin(), values.end())), index);
        }};

    const std::string text =
        R"({"x":1,"items":[{"a":1,"b":"two","c":[1,{"d":[]}]},{"a":[1,{"e":2}],"a":3},{"z":{"a":1}},7,[{"a":1}],)"
        R"({"b":{"k":[true]}},{"a":null,"b":2},{}],"y":{"items":[{"a":1}]}})";
    const auto parsed = qc::parseLimitedJson(text, streamed);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, nlohmann::json::parse(R"({"x":1,"items":[],"y":{"items":[{"a":1}]}})"));

    using nlohmann::json;
    const std::vector<std::pair<json, std::size_t>> expectedFields{
        {json::parse(R"(["two",1])"), 0}, {json::parse("[null,3]"), 1},          {json::parse("[null,null]"), 2},
        {json::parse(R"([{"k":[true]},null])"), 5}, {json::parse("[2,null]"), 6}, {json::parse("[null,null]"), 7},
    };
    EXPECT_EQ(fields, expectedFields);
    const std::vector<std::pair<json, std::size_t>> expectedWhole{{json(7), 3}, {json::parse(R"([{"a":1}])"), 4}};
    EXPECT_EQ(whole, expectedWhole);

    // A wanted key's value is built whole, also after a key given twice held a deeper one.
    fields.clear();
    ASSERT_TRUE(qc::parseLimitedJson(R"({"items":[{"a":{"p":[1,2]},"a":{"q":1}}]})", streamed));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].first, json::parse(R"([null,{"q":1}])"));

    // Levels read past count: the top object, the array, the item and the value make four.
    EXPECT_TRUE(qc::parseLimitedJson(R"({"items":[{"c":[1]}]})", streamed, 4));
    const auto deep = qc::parseLimitedJson(R"({"items":[{"c":[[1]]}]})", streamed, 4);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error(), "the text is nested more than 4 levels deep");
    EXPECT_FALSE(qc::parseLimitedJson(R"({"items":[{"a":1,)", streamed));
    EXPECT_FALSE(qc::parseLimitedJson(R"({"items":[{"c":[1}]})", streamed));

    const qc::StreamedArray refusing{"items", [](nlohmann::json&&, std::size_t) {}, {"a"},
                                     [](std::span<const nlohmann::json>, std::size_t index) {
                                         if (index == 1)
                                             throw std::runtime_error("the second item is wrong");
                                     }};
    EXPECT_THROW(qc::parseLimitedJson(R"({"items":[{},{"a":1},{}]})", refusing), std::runtime_error);
}

// Several arrays streamed at once: each goes to its own stream with its own wanted keys and its
// own numbering, whatever order they come in and whatever lies between them; an array of a key
// no stream names is kept, and of two streams for one key the first takes it.
TEST(LimitedJson, HandsOverEachStreamedArrayToItsOwnStream)
{
    using nlohmann::json;
    std::vector<std::pair<json, std::size_t>> firsts;
    std::vector<std::pair<json, std::size_t>> seconds;
    std::vector<std::pair<json, std::size_t>> thirds;
    const auto keep = [](std::vector<std::pair<json, std::size_t>>& into) {
        return [&into](json&& item, std::size_t index) { into.emplace_back(std::move(item), index); };
    };
    const auto keepFields = [](std::vector<std::pair<json, std::size_t>>& into) {
        return [&into](std::span<const json> values, std::size_t index) {
            into.emplace_back(json(std::vector<json>(values.begin(), values.end())), index);
        };
    };
    const qc::StreamedArray streams[] = {
        {"one", keep(firsts), {"a"}, keepFields(firsts)},
        {"two", keep(seconds), {"b", "c", "a"}, keepFields(seconds)},
        {"three", keep(thirds), {}, {}},
        {"one", keep(thirds), {}, {}},
    };

    const std::string text = R"({"two":[{"a":1,"b":2},5],"kept":[{"a":1}],"one":[{"a":3,"b":4},{"x":[1]}],)"
                             R"("mid":{"one":[9]},"three":[{"a":1},[2],3]})";
    const auto parsed = qc::parseLimitedJson(text, std::span(streams));
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, json::parse(R"({"two":[],"kept":[{"a":1}],"one":[],"mid":{"one":[9]},"three":[]})"));

    const std::vector<std::pair<json, std::size_t>> expectedFirsts{{json::parse("[3]"), 0}, {json::parse("[null]"), 1}};
    const std::vector<std::pair<json, std::size_t>> expectedSeconds{{json::parse("[2,null,1]"), 0}, {json(5), 1}};
    const std::vector<std::pair<json, std::size_t>> expectedThirds{
        {json::parse(R"({"a":1})"), 0}, {json::parse("[2]"), 1}, {json(3), 2}};
    EXPECT_EQ(firsts, expectedFirsts);
    EXPECT_EQ(seconds, expectedSeconds);
    EXPECT_EQ(thirds, expectedThirds);

    // A stream's array that is no array is kept, and does not stop the next from streaming.
    firsts.clear();
    seconds.clear();
    const auto mixed = qc::parseLimitedJson(R"({"one":{"a":[1]},"two":[{"c":7}]})", std::span(streams));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, json::parse(R"({"one":{"a":[1]},"two":[]})"));
    EXPECT_TRUE(firsts.empty());
    const std::vector<std::pair<json, std::size_t>> expectedMixed{{json::parse("[null,7,null]"), 0}};
    EXPECT_EQ(seconds, expectedMixed);
}
