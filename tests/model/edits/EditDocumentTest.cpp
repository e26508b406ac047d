/*
 * Decodes small JSON texts into edit documents and checks what survives: defaults for absent keys,
 * older keys converted to the current form, items dropped or lists emptied, and ids made up where
 * they are missing or repeated. Many tests go through a helper that reports a decode error and
 * carries on with a default document, while tests about failure call the decoder directly. Several
 * read the same text twice, because made-up ids have to match across reads for a merge to pair the
 * items. The writing side is checked by encoding a document and reading it back equal, and by
 * showing that non-finite numbers stop the encoding.
 */
#include "model/edits/EditDocument.h"
#include "model/pointer/ClickEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace qc {
namespace {

using nlohmann::json;

// A failed decode is recorded without ending the test, and the default document returned in its
// place keeps the caller from dereferencing an empty result. Since a default document has empty
// lists, a check for emptiness can still pass after such a failure; the recorded error is what
// fails the test.
EditDocument read(const std::string& text)
{
    auto d = EditDocument::decode(text);
    EXPECT_TRUE(d) << (d ? "" : d.error());
    return d ? *d : EditDocument();
}

std::vector<std::pair<double, double>> zoomSpans(const EditDocument& d)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& z : d.zooms)
        out.emplace_back(z.start, z.end);
    return out;
}

TEST(EditDocumentTest, EmptyObjectReadsAsEveryDefault)
{
    const EditDocument d = read("{}");
    EXPECT_EQ(d.settings, CursorSettings());
    EXPECT_TRUE(d.zooms.empty() && d.typing.empty() && d.cuts.empty() && d.splits.empty() && d.holds.empty()
                && d.cursorHides.empty() && d.ignoredClicks.empty() && d.highlights.empty());
    EXPECT_FALSE(d.cursorKeyframes);
    EXPECT_FALSE(d.polishedPath);
    EXPECT_FALSE(d.typingHidesAdded);
    // The camera list is the exception among the lists: with nothing stored it holds one picture
    // section from 0, not no sections.
    ASSERT_EQ(d.cameraSections.size(), 1u);
    EXPECT_EQ(d.cameraSections[0].start, 0);
    EXPECT_EQ(d.cameraSections[0].mode, CameraSection::Mode::picture);
}

TEST(EditDocumentTest, CameraSectionsFromTheListTheOldBlocksOrTheSettings)
{
    struct Case {
        const char* text;
        std::vector<CameraSection::Mode> modes;
    };
    using M = CameraSection::Mode;
    // An old block of 1 to 2 becomes a change at 1 and a change back at 2, hence three modes with
    // picture on both sides. A current list that is present but empty still counts as the current
    // form, so the old blocks beside it are ignored. When the list has entries and none can be
    // read, the old blocks are used after all.
    const Case cases[] = {
        {R"({"camera": {"visible": false}})", {M::hidden}},
        {R"({"camera": {"fullscreen": true}})", {M::fullscreen}},
        {R"({"cameraSections": [], "cameraSegments": [{"start": 1, "end": 2, "mode": "Hidden"}]})", {M::picture}},
        {R"({"cameraSegments": [{"start": 1, "end": 2, "mode": "Hidden"}]})", {M::picture, M::hidden, M::picture}},
        {R"({"cameraSections": [{"start": 1, "mode": "Bad"}], "cameraSegments": [{"start": 1, "end": 2, "mode": "Split"}]})",
         {M::picture, M::split, M::picture}},
        {R"({"cameraSections": [{"start": 3, "mode": "Split"}]})", {M::split}},
        // One unreadable section is left out; the others stand and the older blocks are not read.
        {R"({"cameraSections": [{"start": 0, "mode": "Hidden"}, {"start": 2, "mode": "Bad"}, {"mode": "Picture"},
             {"start": 4, "mode": "Split"}], "cameraSegments": [{"start": 1, "end": 2, "mode": "Full screen"}]})",
         {M::hidden, M::split}},
    };
    for (const auto& c : cases) {
        std::vector<M> modes;
        for (const auto& s : read(c.text).cameraSections)
            modes.push_back(s.mode);
        EXPECT_EQ(modes, c.modes) << c.text;
        // The first section covers the beginning whatever the text says: the lone split section
        // stored with start 3 comes back with start 0.
        EXPECT_EQ(read(c.text).cameraSections.front().start, 0) << c.text;
    }
}

TEST(EditDocumentTest, OneUnreadableItemEmptiesItsListOnly)
{
    // The second zoom has no end, and that costs the sound first zoom too, while the splits and
    // settings beside it are kept. Camera sections differ, as they lose just the bad entry.
    const EditDocument d = read(R"({"zooms": [{"start": 1, "end": 2}, {"start": 3}],
                                    "splits": [4], "settings": {"size": 3}})");
    EXPECT_TRUE(d.zooms.empty());
    EXPECT_EQ(d.splits, std::vector<double>{4});
    EXPECT_EQ(d.settings.size, 3);
    // A number written as a string is not converted; it makes the item unreadable.
    EXPECT_TRUE(read(R"({"zooms": [{"start": 1, "end": "2"}]})").zooms.empty());
    // A wrong preset name resets the whole pointer settings record.
    EXPECT_EQ(read(R"({"settings": {"size": 3, "smoothing": "smooth"}})").settings, CursorSettings());
}

TEST(EditDocumentTest, DropsItemsWithImpossibleSpans)
{
    // These items are readable, so they are dropped one by one and their neighbours stay, unlike
    // items with a missing or mistyped field. A span of zero length goes as well: 3 to 3 in the
    // zooms, 4 to 4 in the cuts. A hold at -1 is a valid position and is kept, and splits keep
    // their stored order.
    const EditDocument d = read(R"({
        "zooms": [{"start": 0, "end": 1}, {"start": 5, "end": 3}, {"start": 3, "end": 3}, {"start": 6, "end": 7}],
        "cursorHides": [{"start": 2, "end": 1}, {"start": 1, "end": 2}],
        "cuts": [{"id": "8A4B5F36-0F26-4C55-9E2B-3D7A0C1E2F30", "start": 4, "end": 4}],
        "holds": [{"at": -1, "length": 2}],
        "splits": [9, 1]})");
    EXPECT_EQ(zoomSpans(d), (std::vector<std::pair<double, double>>{{0, 1}, {6, 7}}));
    ASSERT_EQ(d.cursorHides.size(), 1u);
    EXPECT_EQ(d.cursorHides[0].start, 1);
    EXPECT_TRUE(d.cuts.empty());
    EXPECT_EQ(d.holds.size(), 1u);
    EXPECT_EQ(d.splits, (std::vector<double>{9, 1}));
}

TEST(EditDocumentTest, SplitsOldZoomBlocksAtTheirKeyframes)
{
    const std::string block = R"({"zooms": [{"start": 10, "end": 20, "scale": 1.5, "followCaret": true, "keyframes": [KF]}]})";
    // Puts the given keyframe objects in place of the KF marker, so each case states just its
    // keyframes within a block of 10 to 20.
    auto withKeyframes = [&](const std::string& keyframes) {
        std::string text = block;
        text.replace(text.find("KF"), 2, keyframes);
        return read(text);
    };

    const EditDocument split = withKeyframes(R"({"offset": 2, "transition": 0.6, "scale": 3})");
    ASSERT_EQ(split.zooms.size(), 2u);
    EXPECT_EQ(split.zooms[0].start, 10);
    // The cut falls where the keyframe's transition ends: 10 + 2 + 0.6 = 12.6. The first piece
    // keeps the block's scale, and the second takes the keyframe's scale, with the transition as
    // its ease.
    EXPECT_DOUBLE_EQ(split.zooms[0].end, 12.6);
    EXPECT_EQ(split.zooms[0].scale, 1.5);
    EXPECT_DOUBLE_EQ(split.zooms[1].start, 12.6);
    EXPECT_EQ(split.zooms[1].end, 20);
    EXPECT_EQ(split.zooms[1].scale, 3);
    EXPECT_EQ(split.zooms[1].ease, 0.6);
    EXPECT_TRUE(split.zooms[1].followCaret); // taken from the block
    EXPECT_NE(split.zooms[1].id, split.zooms[0].id);

    // None of these divides the block. Offset 9.5 would cut at 20.1, past the end at 20; a
    // negative offset and a missing one are not used; and in the last case the mistyped scale of
    // the second keyframe also discards the valid first one.
    for (const char* keyframes : {R"({"offset": 9.5})", R"({"offset": -0.4})", R"({"scale": 3})",
                                  R"({"offset": 2}, {"offset": 4, "scale": "3"})"})
        EXPECT_EQ(withKeyframes(keyframes).zooms.size(), 1u) << keyframes;

    // The keyframes are stored out of order and still give pieces in time order. Neither names a
    // transition, and 0.6 is used: 10 + 1 + 0.6 = 11.6 and 10 + 5 + 0.6 = 15.6.
    const EditDocument three = withKeyframes(R"({"offset": 5}, {"offset": 1})");
    EXPECT_EQ(zoomSpans(three).size(), 3u);
    EXPECT_DOUBLE_EQ(three.zooms[1].start, 11.6);
    EXPECT_DOUBLE_EQ(three.zooms[2].start, 15.6);

    // The pieces come out the same on every read, so a merge pairs them instead of doubling them.
    EXPECT_EQ(withKeyframes(R"({"offset": 2})").zooms, withKeyframes(R"({"offset": 2})").zooms);
}

TEST(EditDocumentTest, OldEndFreezeBecomesOneHold)
{
    const EditDocument two = read(R"({"freezeEnd": 2})");
    ASSERT_EQ(two.holds.size(), 1u);
    EXPECT_EQ(two.holds[0].at, -1);
    EXPECT_EQ(two.holds[0].length, 2);
    EXPECT_EQ(two.holds, read(R"({"freezeEnd": 2})").holds);

    // A tiny freeze gives no hold at all.
    EXPECT_TRUE(read(R"({"freezeEnd": 0.01})").holds.empty());
    // Once a holds list is stored, the old key adds nothing to it, so the hold at 3 stays alone.
    const EditDocument beside = read(R"({"freezeEnd": 2, "holds": [{"at": 3, "length": 1}]})");
    ASSERT_EQ(beside.holds.size(), 1u);
    EXPECT_EQ(beside.holds[0].at, 3);
}

TEST(EditDocumentTest, ItemsWithoutIdsGetTheSameIdsOnEveryRead)
{
    const std::string text = R"({
        "zooms": [{"start": 1, "end": 2}, {"start": 1, "end": 2}, {"start": 3, "end": 4}],
        "cursorHides": [{"start": 1, "end": 2}],
        "holds": [{"at": 1, "length": 2}],
        "cameraSections": [{"start": 0}, {"start": 2, "mode": "Hidden"}]})";
    const EditDocument a = read(text);
    const EditDocument b = read(text);
    EXPECT_EQ(a, b);
    ASSERT_EQ(a.zooms.size(), 3u);
    // The first two zooms have identical content, so an id derived from content alone would
    // collide; repeats have to be told apart as well.
    EXPECT_NE(a.zooms[0].id, a.zooms[1].id);
    EXPECT_NE(a.zooms[0].id, a.zooms[2].id);
    // The same item written with its defaults spelt out is the same item.
    EXPECT_EQ(read(R"({"zooms": [{"start": 1, "end": 2, "scale": 2.0}]})").zooms[0].id, a.zooms[0].id);
    // Stored ids are kept.
    const std::string id = "0F3E4C5A-6B7D-4E8F-9A0B-1C2D3E4F5A6B";
    EXPECT_EQ(read(R"({"zooms": [{"id": ")" + id + R"(", "start": 1, "end": 2}]})").zooms[0].id.string(), id);
}

TEST(EditDocumentTest, WritesOptionalPathsOnlyWhenPresentAndReadsBackEqual)
{
    EditDocument d = read("{}");
    auto written = d.toJson();
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->contains("cursorKeyframes"));
    EXPECT_FALSE(written->contains("polishedPath"));
    // Counts the top-level keys of a default document, without the two optional paths. Adding a
    // key to the written form changes this number.
    EXPECT_EQ(written->size(), 16u);

    // A path that is present but empty is written as an empty array, which keeps it distinct from
    // an absent one.
    d.cursorKeyframes = std::vector<CursorKeyframe>{};
    EXPECT_EQ((*d.toJson())["cursorKeyframes"], json::array());

    d.polishedPath = std::vector<CursorKeyframe>{CursorKeyframe(1, 2, 0.3, 0.4)};
    d.zooms = ZoomSegment::fromClicks({ClickEvent{2, 0.1, 0.2, 0}}, 10, 5.3, 0.3, 3);
    // Deliberately unsorted: the comparison after reading back fails if either direction reorders
    // the splits.
    d.splits = {3, 1};
    d.ignoredClicks = {2};
    d.typingHidesAdded = true;
    d.canvas.size = CanvasSettings::Size::square;
    d.captions.enabled = true;
    d.holds.push_back(FrameHold{Uuid::make(), -1, 1.5});
    auto text = d.encode();
    ASSERT_TRUE(text);
    EXPECT_EQ(read(*text), d);
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(text->find("freezeEnd"), std::string::npos);
}

TEST(EditDocumentTest, NonFiniteNumbersCannotBeWritten)
{
    EditDocument d = read("{}");
    // The JSON library's own dump writes a non-finite number as null, which would lose the value
    // silently, so encoding has to fail instead. The error names the top-level key that holds the
    // number.
    d.canvas.zoom = std::numeric_limits<double>::quiet_NaN();
    auto text = d.encode();
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().find("\"canvas\""), std::string::npos);

    d = read("{}");
    d.splits = {1, std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(d.encode());
}

TEST(EditDocumentTest, FailsOnlyForTextThatIsNoJsonObject)
{
    // Valid JSON is not enough: an array or a bare number is refused, and so is a second value
    // after the object. A number too large for a double does not excuse a top-level array or a
    // missing closing brace.
    for (const char* text : {"", "not json", "[1, 2]", "42", "{\"zooms\": [", "{} {}", "[1e999]", "{\"a\": 1e999"})
        EXPECT_FALSE(EditDocument::decode(text)) << text;

    // Well-formed JSON, refused for its depth alone: a hundred arrays inside one object.
    std::string deep = "{\"unknown\":";
    for (int i = 0; i < 100; ++i)
        deep += "[";
    for (int i = 0; i < 100; ++i)
        deep += "]";
    deep += "}";
    EXPECT_FALSE(EditDocument::decode(deep));

    // Nesting within the limit reads; unknown keys and values of the wrong shape cost nothing else.
    EXPECT_TRUE(EditDocument::decode(R"({"unknown": [[[[1]]]], "zooms": 3, "holds": null, "splits": [1]})"));
}

// One number too large for a double costs only the key it stands in, never the document, and
// nothing read is ever infinite.
TEST(EditDocumentTest, NumbersTooLargeForADoubleReadAsAbsentForTheirKey)
{
    const std::string id = "A0000000-0000-4000-8000-000000000000";
    struct Case {
        std::string text;
        std::vector<double> splits;
        double volume;
        std::size_t zooms;
    };
    const double defaultVolume = AudioSettings().micVolume;
    // How much is lost depends on where the number stands. In the splits just that element goes,
    // leaving 1 and 2; the volume falls back to its default. As a zoom's end it leaves the zoom
    // without one, which empties the list, while under an unknown key the zoom survives. The same
    // characters inside a string are plain text.
    const Case cases[] = {
        {R"({"future": 1e400, "splits": [1]})", {1}, defaultVolume, 0},
        {R"({"future": {"deep": [-1E+400]}, "splits": [1, 1e999, 2]})", {1, 2}, defaultVolume, 0},
        {R"({"audio": {"micVolume": 1e400}, "splits": [3]})", {3}, defaultVolume, 0},
        {R"({"audio": {"micVolume": 0.25}, "zooms": [{"id": ")" + id + R"(", "start": 1, "end": 1e400}]})", {}, 0.25, 0},
        {R"({"zooms": [{"id": ")" + id + R"(", "start": 1, "end": 2, "future": 1e400}], "note": "1e400"})", {}, defaultVolume, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = EditDocument::decode(c.text);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->splits, c.splits);
        EXPECT_EQ(read->audio.micVolume, c.volume);
        EXPECT_EQ(read->zooms.size(), c.zooms);
        // Encoding refuses non-finite numbers, so its success shows that no infinity got into the
        // document.
        EXPECT_TRUE(read->encode());
    }
}

// Two items of one list with the same id would be paired with one item of another version; the
// later one gets a new id as an item stored without one would, the same on every read.
TEST(EditDocumentTest, RepeatedIdsInAListAreMadeUnique)
{
    const std::string id = "A0000000-0000-4000-8000-000000000000";
    const std::string item = R"({"id": ")" + id + R"(", "start": 1, "end": 2})";
    const std::string other = R"({"id": ")" + id + R"(", "start": 5, "end": 6})";
    for (const char* list : {"zooms", "typing", "cuts", "cursorHides"}) {
        SCOPED_TRACE(list);
        // The third item repeats the first exactly and the second shares just its id, so both
        // kinds of repeat are covered. The first occurrence keeps the stored id.
        const std::string text = std::string(R"({")") + list + R"(": [)" + item + "," + other + "," + item + "]}";
        const auto first = EditDocument::decode(text);
        ASSERT_TRUE(first);
        // Checking the written JSON lets one loop reach lists of different item types by key name.
        const json written = json::parse(*first->encode())[list];
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[0]["id"], id);
        std::set<std::string> ids;
        for (const auto& i : written)
            ids.insert(i["id"].get<std::string>());
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_EQ(*EditDocument::decode(text), *first);
    }
    // Holds are tested apart because their items have a position and a length instead of a start
    // and an end.
    const auto holds = EditDocument::decode(R"({"holds": [{"id": ")" + id + R"(", "at": 1, "length": 2}, {"id": ")" + id
                                            + R"(", "at": 1, "length": 2}]})");
    ASSERT_TRUE(holds);
    ASSERT_EQ(holds->holds.size(), 2u);
    EXPECT_NE(holds->holds[0].id, holds->holds[1].id);
}

} // namespace
} // namespace qc
