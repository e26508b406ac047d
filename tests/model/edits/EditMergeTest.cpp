#include "model/edits/EditDocument.h"
#include "model/edits/EditMerge.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using nlohmann::json;

const std::string A = "A0000000-0000-4000-8000-000000000000";
const std::string B = "B0000000-0000-4000-8000-000000000000";
const std::string C = "C0000000-0000-4000-8000-000000000000";
const std::string D = "D0000000-0000-4000-8000-000000000000";
const std::string E = "E0000000-0000-4000-8000-000000000000";

json zoom(const std::string& id, double start, double scale = 2)
{
    ZoomSegment z = *ZoomSegment::fromJson(json{{"id", id}, {"start", start}, {"end", start + 1}});
    z.scale = scale;
    return z.toJson();
}

// A document in the current form with the given zooms, as text.
std::string document(const json& zooms, json extra = json::object())
{
    json j = *EditDocument::decode("{}")->toJson();
    j["zooms"] = zooms;
    for (auto& [key, value] : extra.items())
        j[key] = value;
    return j.dump();
}

json mergedZooms(const json& base, const json& mine, const json& theirs)
{
    auto merged = EditMerge::merge(document(base), document(mine), document(theirs));
    EXPECT_TRUE(merged);
    return merged ? json::parse(*merged)["zooms"] : json();
}

std::vector<std::pair<std::string, double>> idsAndScales(const json& zooms)
{
    std::vector<std::pair<std::string, double>> out;
    for (const auto& z : zooms)
        out.emplace_back(z["id"].get<std::string>(), z["scale"].get<double>());
    return out;
}

using Pairs = std::vector<std::pair<std::string, double>>;

TEST(EditMergeTest, ItemsArePairedByIdAcrossVersions)
{
    // Mine changed A, theirs added C after B.
    EXPECT_EQ(idsAndScales(mergedZooms(json::array({zoom(A, 1), zoom(B, 3)}), json::array({zoom(A, 1, 4), zoom(B, 3)}),
                                       json::array({zoom(A, 1), zoom(B, 3), zoom(C, 5)}))),
              (Pairs{{A, 4}, {B, 2}, {C, 2}}));
    // Mine added D, theirs added E.
    EXPECT_EQ(idsAndScales(mergedZooms(json::array({zoom(A, 1)}), json::array({zoom(A, 1), zoom(D, 2)}), json::array({zoom(A, 1), zoom(E, 3)}))),
              (Pairs{{A, 2}, {E, 2}, {D, 2}}));
    // Both changed the same field: mine wins; both to the same value: that value.
    EXPECT_EQ(idsAndScales(mergedZooms(json::array({zoom(A, 1)}), json::array({zoom(A, 1, 3)}), json::array({zoom(A, 1, 5)}))), (Pairs{{A, 3}}));
    EXPECT_EQ(idsAndScales(mergedZooms(json::array({zoom(A, 1)}), json::array({zoom(A, 1, 5)}), json::array({zoom(A, 1, 5)}))), (Pairs{{A, 5}}));
    // Different fields of one item changed on each side: both changes stay.
    json theirs = zoom(A, 1);
    theirs["focusX"] = 0.2;
    json both = mergedZooms(json::array({zoom(A, 1)}), json::array({zoom(A, 1, 3)}), json::array({theirs}));
    EXPECT_EQ(both[0]["scale"], 3);
    EXPECT_EQ(both[0]["focusX"], 0.2);
}

TEST(EditMergeTest, ADeletionWinsOverAChangeOnEitherSide)
{
    EXPECT_EQ(mergedZooms(json::array({zoom(A, 1)}), json::array(), json::array({zoom(A, 1, 3)})), json::array());
    EXPECT_EQ(mergedZooms(json::array({zoom(A, 1)}), json::array({zoom(A, 1, 3)}), json::array()), json::array());
    EXPECT_EQ(idsAndScales(mergedZooms(json::array({zoom(A, 1), zoom(B, 2)}), json::array({zoom(B, 2)}), json::array({zoom(A, 1), zoom(B, 2, 6)}))),
              (Pairs{{B, 6}}));
}

TEST(EditMergeTest, KeysOfObjects)
{
    struct Case {
        const char* base;
        const char* mine;
        const char* theirs;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"a":1})", R"({"a":1})", R"({"a":1,"t":2})", R"({"a":1,"t":2})"},        // only in theirs stays
        {R"({"a":1,"k":1})", R"({"a":1})", R"({"a":1})", R"({"a":1})"},              // both removed
        {R"({"a":1,"k":1})", R"({"a":1})", R"({"a":1,"k":1})", R"({"a":1})"},        // mine removed
        {R"({"a":1,"k":1})", R"({"a":1})", R"({"a":1,"k":2})", R"({"a":1})"},        // mine removed, theirs changed
        {R"({"a":1,"k":1})", R"({"a":1,"k":3})", R"({"a":1})", R"({"a":1,"k":3})"},  // theirs removed, mine changed
        {R"({"a":{"x":1,"y":1}})", R"({"a":{"x":2,"y":1}})", R"({"a":{"x":1,"y":3}})", R"({"a":{"x":2,"y":3}})"},
        {R"({"a":1})", R"({"a":1.0})", R"({"a":2})", R"({"a":2})"},                   // numbers compare by value
    };
    for (const auto& c : cases) {
        const json base = json::parse(c.base), mine = json::parse(c.mine), theirs = json::parse(c.theirs);
        EXPECT_EQ(EditMerge::merge(&base, &mine, &theirs), json::parse(c.expected)) << c.base << c.mine << c.theirs;
    }
}

TEST(EditMergeTest, PlainArraysMergeAsSets)
{
    auto splits = [](const char* base, const char* mine, const char* theirs) {
        auto merged = EditMerge::merge(document(json::array(), {{"splits", json::parse(base)}}),
                                       document(json::array(), {{"splits", json::parse(mine)}}),
                                       document(json::array(), {{"splits", json::parse(theirs)}}));
        EXPECT_TRUE(merged);
        return merged ? json::parse(*merged)["splits"] : json();
    };
    EXPECT_EQ(splits("[1, 2]", "[1, 2, 3]", "[2, 5]"), json::parse("[2, 5, 3]"));
    EXPECT_EQ(splits("[1, 2]", "[2]", "[1, 2, 4]"), json::parse("[2, 4]"));
}

TEST(EditMergeTest, ArraysWhoseItemsCannotBePairedTakeMine)
{
    const json base = json::parse(R"({"list":[{"a":1}]})");
    const json mine = json::parse(R"({"list":[{"a":2}]})");
    const json theirs = json::parse(R"({"list":[{"a":1},{"a":3}]})");
    EXPECT_EQ(EditMerge::merge(&base, &mine, &theirs), mine);
    EXPECT_EQ(EditMerge::itemKey(json::parse(R"({"start":1,"end":2.0})")),
              EditMerge::itemKey(json::parse(R"({"start":1.0,"end":2})")));
}

TEST(EditMergeTest, UnknownKeysSurviveARewriteAndASaveFromElsewhere)
{
    json onDisk = json::parse(document(json::array()));
    onDisk["settings"]["futureKnob"] = 7;
    onDisk["futureList"] = {1, 2};
    const std::string file = onDisk.dump();

    // The editor rewrites the file from its document, which knows nothing of those keys.
    EditDocument doc = *EditDocument::decode(file);
    doc.settings.size = 4;
    const std::string mine = *doc.encode();
    auto rewritten = EditMerge::merge(file, mine, file);
    ASSERT_TRUE(rewritten);
    const json r = json::parse(*rewritten);
    EXPECT_EQ(r["settings"]["futureKnob"], 7);
    EXPECT_EQ(r["settings"]["size"], 4);
    EXPECT_EQ(r["futureList"], json::parse("[1, 2]"));

    // Then an agent saves a change of its own against what it read before the rewrite.
    EditDocument agent = *EditDocument::decode(file);
    agent.splits = {5};
    auto saved = EditMerge::merge(file, *agent.encode(), *rewritten);
    ASSERT_TRUE(saved);
    const json s = json::parse(*saved);
    EXPECT_EQ(s["settings"]["futureKnob"], 7);
    EXPECT_EQ(s["settings"]["size"], 4);
    EXPECT_EQ(s["splits"], json::parse("[5]"));
}

TEST(EditMergeTest, LegacyKeysAreConvertedAndNotCarriedOver)
{
    const std::string old = R"({"freezeEnd": 2, "cameraSegments": [{"start": 1, "end": 3, "mode": "Hidden"}],
                                "zooms": [{"start": 4, "end": 8}]})";
    EditDocument doc = *EditDocument::decode(old);
    doc.splits = {6};
    auto merged = EditMerge::merge(old, *doc.encode(), old);
    ASSERT_TRUE(merged);
    const json m = json::parse(*merged);
    EXPECT_FALSE(m.contains("freezeEnd"));
    EXPECT_FALSE(m.contains("cameraSegments"));
    EXPECT_EQ(m["holds"].size(), 1u);
    EXPECT_EQ(m["cameraSections"].size(), 3u);
    EXPECT_EQ(m["zooms"].size(), 1u);
    EXPECT_EQ(*EditDocument::decode(*merged), doc);
}

TEST(EditMergeTest, TheirsUnchangedGivesMineWithTheBasesUnknownKeys)
{
    json base = json::parse(document(json::array({zoom(A, 1)})));
    base["extra"] = "kept";
    EditDocument doc = *EditDocument::decode(base.dump());
    doc.zooms.clear();
    doc.typingHidesAdded = true;
    auto merged = EditMerge::merge(base.dump(), *doc.encode(), base.dump());
    ASSERT_TRUE(merged);
    json expected = *doc.toJson();
    expected["extra"] = "kept";
    EXPECT_EQ(json::parse(*merged), expected);
}

TEST(EditMergeTest, NoResultForTextsThatCannotBeMerged)
{
    const std::string ok = document(json::array());
    EXPECT_FALSE(EditMerge::merge("not json", ok, ok));
    EXPECT_FALSE(EditMerge::merge(ok, ok, "{"));
    EXPECT_FALSE(EditMerge::merge(ok, "42", ok));
    // A top-level array parses but is no document: the merge runs, its result is refused.
    EXPECT_FALSE(EditMerge::merge("[1]", "[1, 2]", "[1]"));
}

// The item `id` of `list` in a merged text.
json itemOf(const std::string& text, const std::string& list, const std::string& id)
{
    const json parsed = json::parse(text);
    for (const json& item : parsed[list])
        if (item["id"] == id)
            return item;
    return nullptr;
}

// Each side changes a different field of the same item, and each side's item is sound. Where the
// fields merged from both would make an item the reader drops (or that breaks its kind's own
// order), the item is taken whole from mine, the later writer, and theirs' version is reported;
// elsewhere the fields merge as always.
TEST(EditMergeTest, AnItemWhoseMergedFieldsWouldNotStandIsTakenWholeFromMine)
{
    struct Case {
        const char* list;
        json base, mine, theirs;
        json expected; // fields the merged item has
        bool setAside;
    };
    const json span = {{"id", A}, {"start", 2}, {"end", 5}};
    auto with = [](json item, const json& change) {
        item.update(change);
        return item;
    };
    const Case cases[] = {
        {"zooms", span, with(span, {{"start", 4}}), with(span, {{"end", 3}}), {{"start", 4}, {"end", 5}}, true},
        {"cuts", span, with(span, {{"start", 4}}), with(span, {{"end", 3}}), {{"start", 4}, {"end", 5}}, true},
        {"typing", span, with(span, {{"end", 3}}), with(span, {{"start", 4}}), {{"start", 2}, {"end", 3}}, true},
        {"cursorHides", span, with(span, {{"start", 4}}), with(span, {{"end", 3}}), {{"start", 4}, {"end", 5}}, true},
        {"highlights", {{"id", A}, {"first", 2}, {"last", 5}}, {{"id", A}, {"first", 4}, {"last", 5}},
         {{"id", A}, {"first", 2}, {"last", 3}}, {{"first", 4}, {"last", 5}}, true},
        {"cursorKeyframes", {{"id", A}, {"arrive", 1}, {"depart", 2}, {"x", 0}, {"y", 0}},
         {{"id", A}, {"arrive", 1.8}, {"depart", 2}, {"x", 0}, {"y", 0}},
         {{"id", A}, {"arrive", 1}, {"depart", 1.2}, {"x", 0}, {"y", 0}}, {{"arrive", 1.8}, {"depart", 2}}, true},
        // Kinds whose fields always stand together merge field by field.
        {"holds", {{"id", A}, {"at", 2}, {"length", 1}}, {{"id", A}, {"at", 3}, {"length", 1}},
         {{"id", A}, {"at", 2}, {"length", 4}}, {{"at", 3}, {"length", 4}}, false},
        {"cameraSections", {{"id", A}, {"start", 2}, {"mode", "Picture"}}, {{"id", A}, {"start", 3}, {"mode", "Picture"}},
         {{"id", A}, {"start", 2}, {"mode", "Hidden"}}, {{"start", 3}, {"mode", "Hidden"}}, false},
        {"zooms", span, with(span, {{"start", 3}}), with(span, {{"end", 4}}), {{"start", 3}, {"end", 4}}, false},
    };
    const json firstSection = {{"id", B}, {"start", 0}, {"mode", "Picture"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.theirs.dump());
        auto text = [&](const json& item) {
            json list = json::array({item});
            if (std::string(c.list) == "cameraSections")
                list.insert(list.begin(), firstSection);
            return json{{c.list, list}}.dump();
        };
        std::vector<std::string> setAside;
        const auto merged = EditMerge::merge(text(c.base), text(c.mine), text(c.theirs), &setAside);
        ASSERT_TRUE(merged);
        const json item = itemOf(*merged, c.list, A);
        ASSERT_TRUE(item.is_object()) << *merged;
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(item[key], value) << key;
        // The item reads back from the merged text.
        const json reread = itemOf(*EditDocument::decode(*merged)->encode(), c.list, A);
        EXPECT_TRUE(reread.is_object());
        ASSERT_EQ(setAside.size(), c.setAside ? 1u : 0u);
        if (c.setAside) {
            EXPECT_EQ(setAside[0].rfind(std::string(c.list) + " item id:" + A, 0), 0u) << setAside[0];
            EXPECT_NE(setAside[0].find(json(EditMerge::known(json::parse(text(c.theirs)))->at(c.list).back()).dump()),
                      std::string::npos) << setAside[0];
        }
    }
}

// A number too large for a double under a key this version does not know no longer makes the
// other side unreadable: the merge keeps both sides' changes and the number's own text.
TEST(EditMergeTest, NumbersTooLargeForADoubleDoNotStopTheMerge)
{
    const std::string base = document(json::array({zoom(A, 1)}));
    const std::string mine = document(json::array({zoom(A, 1, 3)}));
    std::string theirs = document(json::array({zoom(A, 1), zoom(B, 5)}), {{"future", "HUGE"}});
    theirs.replace(theirs.find("\"HUGE\""), 6, "{\"limit\":1E+400,\"list\":[2,-1e999]}");
    const auto merged = EditMerge::merge(base, mine, theirs);
    ASSERT_TRUE(merged);
    EXPECT_NE(merged->find("\"future\":{\"limit\":1E+400,\"list\":[2,-1e999]}"), std::string::npos) << *merged;
    const json zooms = json::parse(*EditDocument::decode(*merged)->encode())["zooms"];
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(zooms[0]["scale"], 3);
    EXPECT_EQ(zooms[1]["id"], B);
}

// Theirs holds one id twice: the first is paired with mine's item, the second is an item of its
// own that is kept as it is, not merged with mine's a second time.
TEST(EditMergeTest, ARepeatedIdOnTheOtherSideIsMergedOnce)
{
    const std::string base = document(json::array({zoom(A, 1)}));
    const std::string mine = document(json::array({zoom(A, 1, 3)}));
    const std::string theirs = document(json::array({zoom(A, 1), zoom(A, 7)}));
    const auto merged = EditMerge::merge(base, mine, theirs);
    ASSERT_TRUE(merged);
    const json zooms = json::parse(*merged)["zooms"];
    ASSERT_EQ(zooms.size(), 2u) << *merged;
    EXPECT_EQ(zooms[0]["id"], A);
    EXPECT_EQ(zooms[0]["scale"], 3);
    EXPECT_NE(zooms[1]["id"], A);
    EXPECT_EQ(zooms[1]["start"], 7);
    EXPECT_EQ(zooms[1]["scale"], 2);
}

} // namespace
} // namespace qc
