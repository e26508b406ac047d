/*
 * Compares the text that EditMerge produces for documents with two 300-entry keyframe lists
 * against a reference merge built from its parts on freshly parsed JSON. For each case one start
 * document becomes the base text, a changed document (mine) and a text stored by another writer
 * (theirs), and the different merge calls must agree with the reference character for character.
 * The result then becomes base and theirs for three further saves in a row. The order of calls
 * matters, because recentDocument is asked for a text right after a merge has produced it.
 */
#include "model/edits/EditDocument.h"
#include "model/edits/EditMerge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace qc {
namespace {

using nlohmann::json;

// A hand-edited pointer path as long as a half-hour take gives: hundreds of rests.
constexpr int restCount = 300;

// Everything follows from n, so the same n gives an equal rest each time: rest(42) runs from 105
// to 106.25 with x 0.042 and an id ending in 42. The steps of 2.5 leave a gap of 1.25 between
// neighbours.
CursorKeyframe rest(int n)
{
    CursorKeyframe k(2.5 * n, 2.5 * n + 1.25, 0.001 * (n % 997), 0.5);
    // The id text has 36 characters and a terminating zero, so 40 bytes hold it for the n used
    // here.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    k.id = *Uuid::parse(text);
    return k;
}

EditDocument longPath()
{
    EditDocument d = *EditDocument::decode("{}");
    d.cursorKeyframes.emplace();
    for (int n = 0; n < restCount; ++n)
        d.cursorKeyframes->push_back(rest(n));
    // Both lists hold the same rests under the same ids, so the merge has to keep changes to one
    // list apart from the other.
    d.polishedPath = d.cursorKeyframes;
    return d;
}

// The merge spelled out step by step from its parts, each side read from its text every time.
std::string reference(const std::string& baseText, const std::string& mineText, const std::string& theirsText)
{
    json base = json::parse(baseText);
    json mine = json::parse(mineText);
    json theirs = json::parse(theirsText);
    // Mine is completed with the raw base before base itself is rewritten in the next step.
    // Swapped, mine would be completed from the rewritten base instead of from what was stored.
    if (auto knownBase = EditMerge::known(base)) {
        mine = EditMerge::keepingUnknown(mine, base, *knownBase);
        base = EditMerge::keepingUnknown(*knownBase, base, *knownBase);
    }
    // If known gives nothing for a side, that side goes into the merge as it was parsed.
    if (auto knownTheirs = EditMerge::known(theirs))
        theirs = EditMerge::keepingUnknown(*knownTheirs, theirs, *knownTheirs);
    auto merged = EditMerge::merge(&base, &mine, &theirs);
    return merged ? merged->dump() : std::string("none");
}

using Change = std::function<void(EditDocument&)>;
using TextChange = std::function<void(json&)>;

void moveRest(EditDocument& d, int n, double x)
{
    (*d.cursorKeyframes)[n].x = x;
}

TEST(LongKeyframeListsTest, MergeGivesTheStepByStepResult)
{
    // Base and theirs are changed as JSON, since some cases need keys that an EditDocument does
    // not hold; mine is changed as a document, the form in which it is saved.
    struct Case {
        const char* name;
        TextChange base;   // the stored text as read last time
        Change mine;       // the document being saved
        TextChange theirs; // what another writer stored since (none: the base unchanged)
    };
    // An empty std::function, which must be tested before it is called; the loop below then uses
    // the base text itself for theirs.
    const TextChange unchanged;
    const Case cases[] = {
        {"theirs unchanged, one rest moved", {}, [](EditDocument& d) { moveRest(d, 10, 0.9); }, unchanged},
        {"each side moves other rests", {}, [](EditDocument& d) { moveRest(d, 10, 0.9); },
         [](json& j) { j["cursorKeyframes"][250]["y"] = 0.1; }},
        {"both sides change one rest, other fields", {}, [](EditDocument& d) { moveRest(d, 42, 0.3); },
         [](json& j) { j["cursorKeyframes"][42]["y"] = 0.7; }},
        {"removals and additions on both sides", {},
         [](EditDocument& d) {
             auto& ks = *d.cursorKeyframes;
             ks.erase(ks.begin() + 100, ks.begin() + 103);
             // Ids 0 to 299 are taken, so 301 and 302 are new; mine goes from 300 entries to 299.
             ks.push_back(rest(restCount + 1));
             ks.push_back(rest(restCount + 2));
         },
         [](json& j) {
             auto& ks = j["cursorKeyframes"];
             ks.erase(ks.begin() + 300, ks.begin() + 305);
             ks.push_back(rest(restCount + 3).toJson());
             j["polishedPath"].erase(j["polishedPath"].begin());
         }},
        {"theirs deletes the rest mine moves", {}, [](EditDocument& d) { moveRest(d, 7, 0.2); },
         [](json& j) { j["cursorKeyframes"].erase(j["cursorKeyframes"].begin() + 7); }},
        {"keys this version does not use in the base",
         [](json& j) {
             // Unused keys sit at the top level and inside an entry of each list. Mine moves rest
             // 5, the one with the wobble, so that entry needs both the new x and the old key.
             j["future"] = json{{"level", 3}};
             j["cursorKeyframes"][5]["wobble"] = 0.25;
             j["polishedPath"][6]["note"] = "kept";
         },
         [](EditDocument& d) { moveRest(d, 5, 0.6); }, unchanged},
        {"unused keys added by theirs", {}, [](EditDocument& d) { moveRest(d, 280, 0.6); },
         [](json& j) {
             j["later"] = json::array({1, 2});
             j["cursorKeyframes"][280]["wobble"] = 1;
         }},
        {"an older form in the base", [](json& j) { j["freezeEnd"] = 2.0; }, [](EditDocument& d) { d.typingHidesAdded = true; },
         unchanged},
        {"the path dropped by mine", {}, [](EditDocument& d) { d.cursorKeyframes.reset(); },
         [](json& j) { j["cursorKeyframes"][1]["x"] = 0.75; }},
        {"mine as the base", {}, [](EditDocument&) {}, unchanged},
        {"mine holds a span the reader drops", {},
         [](EditDocument& d) {
             ZoomSegment z;
             // With start equal to end, the document and what a reader makes of its text differ,
             // so the two cannot stand in for each other.
             z.start = z.end = 4;
             d.zooms.push_back(z);
         },
         unchanged},
        {"two rests of mine share an id", {},
         [](EditDocument& d) { (*d.cursorKeyframes)[3].id = (*d.cursorKeyframes)[4].id; }, unchanged},
    };
    const EditDocument start = longPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json baseJson = *start.toJson();
        if (c.base)
            c.base(baseJson);
        const std::string base = baseJson.dump();
        // Decoded from the base text rather than copied from start, so a change to the base, such
        // as the freezeEnd key, reaches mine through the reader.
        EditDocument doc = *EditDocument::decode(base);
        c.mine(doc);
        const json mineJson = *doc.toJson();
        const std::string mine = *doc.encode();
        json theirsJson = baseJson;
        if (c.theirs)
            c.theirs(theirsJson);
        const std::string theirs = c.theirs ? theirsJson.dump() : base;

        const std::string expected = reference(base, mine, theirs);
        // First as the saver merges, with the document and its text.
        EXPECT_EQ(EditMerge::mergeDocument(base, mineJson, {&doc, mine}, theirs).value_or("none"), expected);
        // The call with three texts and the one with only the JSON of mine must give the same
        // characters as the call above.
        EXPECT_EQ(EditMerge::merge(base, mine, theirs).value_or("none"), expected);
        EXPECT_EQ(EditMerge::mergeDocument(base, mineJson, theirs).value_or("none"), expected);
        // Again with every text already seen.
        EXPECT_EQ(EditMerge::merge(base, mine, theirs).value_or("none"), expected);

        // Loading the text just written gives what reading it gives.
        ASSERT_TRUE(EditMerge::recentDocument(expected));
        EXPECT_EQ(*EditMerge::recentDocument(expected), *EditDocument::decode(expected));
        // The next saves merge with what was just written, as the saver does; keys this version
        // does not use stay in every one of them.
        std::string last = expected;
        // Save 0 repeats the document unchanged, save 1 flips a flag and save 2 moves a rest, so a
        // save without changes is covered as well as two with them.
        for (int save = 0; save < 3; ++save) {
            if (save == 1)
                doc.typingHidesAdded = !doc.typingHidesAdded;
            // One case has dropped the path, so the list is checked before index 20 is used.
            if (save == 2 && doc.cursorKeyframes && doc.cursorKeyframes->size() > 20)
                moveRest(doc, 20, 0.125);
            const std::string next = *doc.encode();
            // The last text is both base and theirs, so the other side counts as unchanged.
            const std::string wanted = reference(last, next, last);
            if (save == 0)
                EXPECT_EQ(EditMerge::mergeDocument(last, *doc.toJson(), last).value_or("none"), wanted);
            else
                EXPECT_EQ(EditMerge::mergeDocument(last, *doc.toJson(), {&doc, next}, last).value_or("none"), wanted);
            ASSERT_TRUE(EditMerge::recentDocument(wanted));
            EXPECT_EQ(*EditMerge::recentDocument(wanted), *EditDocument::decode(wanted));
            // The key may neither get lost nor turn up along the chain of saves.
            EXPECT_EQ(wanted.find("wobble") != std::string::npos, expected.find("wobble") != std::string::npos);
            last = wanted;
        }
    }
}

} // namespace
} // namespace qc
