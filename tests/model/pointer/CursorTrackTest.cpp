/*
 * Covers the pointer record from text to file. The coding tests send records through text() and
 * parse(), first the round trip, then the strict reader with its exact messages, then the writer's
 * handling of values JSON can't hold. Two readers are held to the same results: parse() on text
 * and fromJson() on a parsed tree. The file tests add read() and write(), with error kinds that
 * separate damaged content from files that can't be read or written. Most inputs grow out of two
 * fixtures, a minimal record and a full one.
 */
#include "model/pointer/CursorTrack.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qc {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The five keys a record can't do without, and the base that withKey extends.
const char* const requiredOnly =
    R"({"screenWidth":1440,"screenHeight":900,"samples":[],"clicks":[],"cursors":[]})";

// A record with every field filled, using numbers that only survive a shortest round trip.
CursorTrack fullTrack()
{
    CursorTrack track;
    track.screenWidth = 1512;
    track.screenHeight = 982.5;
    track.samples = {{0, 0.1, 0.2, 0}, {1.0 / 3.0, -0.25, 1.75, 1}, {1e-7, 123456.789, 2.0 / 3.0, 0}};
    track.clicks = {{0.5, 0.3, 0.4, 0}, {2.25, 0.9, 0.1, 1}};
    track.cursors = {{0, "cursor-0.png", 17, 23, 4.5, 3}, {1, "cursor-1.png", 32, 32, 16, 16}};
    track.keys = {1.0, 1.1, 1.2};
    // Kinds pair with keys by index, which the non-finite test below relies on.
    track.keyKinds = {0, 1, 2};
    track.releases = std::vector<ClickEvent>{{0.6, 0.3, 0.4, 0}};
    track.audioTracks = std::vector<std::string>{"system", "mic"};
    track.cameraOffset = -0.041666666666666664;
    track.carets = std::vector<CaretSample>{{1.5, 0.1, 0.2, 0.001, 0.02, true}, {1.6, 0.1, 0.2, 0.5, 0.1, false}};
    track.pauses = std::vector<std::pair<double, double>>{{3, 4.5}};
    track.apps = std::vector<AppSwitch>{{0, "Text Editor", "org.gnome.TextEditor"}, {5, "App", std::nullopt}};
    // The second target has no frame, so a round trip also shows that its four empty fields are
    // left out of the text.
    track.clickTargets = std::vector<ClickTarget>{{0.5, "AXButton", 0.1, 0.2, 0.05, 0.03},
                                                  {2.25, "AXUnknown", std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    track.captureMode = "area";
    track.screenScale = 1.5;
    return track;
}

// The required-only record with one key set to the given JSON text.
std::string withKey(const std::string& key, const std::string& value)
{
    // The value must itself be valid JSON that the library can hold, or parsing throws here. That
    // is why the 1e400 case is written out by hand.
    nlohmann::json json = nlohmann::json::parse(requiredOnly);
    json[key] = nlohmann::json::parse(value);
    // The dumped text starts with "{", so a test can replace that one character to splice in a
    // further key. A key given twice has to be added that way, since the library keeps a single
    // value per key.
    return json.dump();
}

TEST(CursorTrackCoding, RequiredKeysOnlyReadAndWriteBackAsFiveKeys)
{
    const auto track = CursorTrack::parse(requiredOnly);
    ASSERT_TRUE(track) << track.error().message;
    EXPECT_EQ(track->screenWidth, 1440);
    EXPECT_EQ(track->screenHeight, 900);
    EXPECT_FALSE(track->keys || track->keyKinds || track->releases || track->audioTracks || track->cameraOffset ||
                 track->carets || track->pauses || track->apps || track->clickTargets || track->captureMode || track->screenScale);

    // Comparing parsed values leaves the order of keys out of it.
    const nlohmann::json written = nlohmann::json::parse(track->text());
    EXPECT_EQ(written, nlohmann::json::parse(requiredOnly));
    EXPECT_EQ(written.size(), 5u);
}

TEST(CursorTrackCoding, FullRecordRoundTripsExactly)
{
    const CursorTrack track = fullTrack();
    // The text is kept for the checks on its form below, which equality after reading would not
    // reveal.
    const std::string text = track.text();
    const auto back = CursorTrack::parse(text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, track);
    // Compact text, numbers in their shortest form, optional values never written as null.
    EXPECT_EQ(text.find(": "), std::string::npos) << text;
    EXPECT_EQ(text.find(", "), std::string::npos) << text;
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("screenWidth":1512)"), std::string::npos) << text;
    EXPECT_EQ(text.find("1512.0"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("x":0.1,)"), std::string::npos) << text;
    // The empty frame fields are absent altogether, not null.
    EXPECT_NE(text.find(R"({"role":"AXUnknown","t":2.25})"), std::string::npos) << text;
}

TEST(CursorTrackCoding, EmptyOptionalArraysStayDistinctFromAbsentOnes)
{
    CursorTrack track;
    track.pauses = std::vector<std::pair<double, double>>{};
    // Zero is a real offset. Were it treated as "nothing to write", the optional would come back
    // empty and the comparison with 0.0 would fail.
    track.cameraOffset = 0;
    const auto back = CursorTrack::parse(track.text());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->pauses);
    EXPECT_TRUE(back->pauses->empty());
    EXPECT_EQ(back->cameraOffset, 0.0);
    EXPECT_FALSE(back->carets);
    // An empty list and an absent one must also differ under the record's own comparison.
    EXPECT_NE(*back, CursorTrack{});
}

// One text and whether the record as a whole can be read; a single bad item refuses all of it.
struct ReadCase {
    const char* name;
    std::string json;
    bool readable;
};

TEST(CursorTrackCoding, StrictReaderAcceptsOrRefusesTheWholeFile)
{
    // Left open after "cursor": so that each case adds its own value and closes the brackets. The
    // caret below stops after "h" for the same reason.
    const std::string sample = R"({"t":0,"x":0.5,"y":0.5,"cursor":)";
    const std::string caret = R"({"t":1,"x":0.1,"y":0.1,"w":0.2,"h":0.02)";
    // Null counts as absent, which is fine for an optional key and fatal for a required one.
    // Integer fields take a whole number written as 2.0 but not 1.5, and nothing outside the
    // signed 64-bit range: -9223372036854775808 passes, 9223372036854775808 and 1e300 don't.
    // Meaning is not judged, so a sample may name cursor 7 with no shapes listed, and keys and
    // kinds may differ in length.
    const ReadCase cases[] = {
        {"carets null reads as absent", withKey("carets", "null"), true},
        {"carets as an object", withKey("carets", "{}"), false},
        {"unknown keys are ignored", withKey("future", R"({"a":[1,2]})"), true},
        {"required key missing", R"({"screenWidth":1,"screenHeight":1,"samples":[],"clicks":[]})", false},
        {"required key null", R"({"screenWidth":1,"screenHeight":null,"samples":[],"clicks":[],"cursors":[]})", false},
        {"a string for a number", withKey("screenWidth", R"("1440")"), false},
        {"a Boolean for a number", withKey("screenWidth", "true"), false},
        {"an integer for a number", withKey("cameraOffset", "2"), true},
        {"a whole fraction for an integer", withKey("samples", "[" + sample + "2.0}]"), true},
        {"a fraction for an integer", withKey("samples", "[" + sample + "1.5}]"), false},
        {"an integer beyond 64 bits", withKey("samples", "[" + sample + "9223372036854775808}]"), false},
        {"the smallest 64-bit integer", withKey("samples", "[" + sample + "-9223372036854775808}]"), true},
        {"a huge whole number for an integer", withKey("samples", "[" + sample + "1e300}]"), false},
        {"ids are not checked against the shapes", withKey("samples", "[" + sample + "7}]"), true},
        {"a sample missing its time", withKey("samples", R"([{"x":0,"y":0,"cursor":0}])"), false},
        {"a sample that is not an object", withKey("samples", "[[0,0.5,0.5,0]]"), false},
        {"a sample that is a number", withKey("samples", "[1]"), false},
        {"samples as an object", withKey("samples", "{" + std::string(R"("a":)") + sample + "0}}"), false},
        {"samples null", withKey("samples", "null"), false},
        {"samples inside an unknown key", withKey("future", R"({"samples":[1,[2]]})"), true},
        {"a caret without exact", withKey("carets", "[" + caret + "}]"), false},
        {"a caret with exact as a number", withKey("carets", "[" + caret + R"(,"exact":1}])"), false},
        {"a caret with exact", withKey("carets", "[" + caret + R"(,"exact":false}])"), true},
        {"a click target with half a frame", withKey("clickTargets", R"([{"t":1,"role":"AXButton","x":0.1,"y":0.2}])"), true},
        {"a click target without a role", withKey("clickTargets", R"([{"t":1}])"), false},
        {"a key time as a string", withKey("keys", R"([1,"2"])"), false},
        {"a key kind with a fraction", withKey("keyKinds", "[1.5]"), false},
        {"keys and kinds of different lengths", withKey("keys", "[1,2]").replace(0, 1, R"({"keyKinds":[0],)"), true},
        {"a pause of one number", withKey("pauses", "[[1]]"), false},
        {"a pause of three numbers", withKey("pauses", "[[1,2,3]]"), false},
        {"an app switch with a null bundle id", withKey("apps", R"([{"t":0,"name":"A","bundleID":null}])"), true},
        {"an app switch without a name", withKey("apps", R"([{"t":0}])"), false},
        {"an audio track name that is a number", withKey("audioTracks", R"(["system",1])"), false},
        {"a capture mode that is a number", withKey("captureMode", "3"), false},
        {"a screen scale that is a string", withKey("screenScale", "\"2\""), false},
        {"an item that is not an object", withKey("clicks", "[[0,0,0,0]]"), false},
        {"a number too large for a double", R"({"screenWidth":1e400,"screenHeight":1,"samples":[],"clicks":[],"cursors":[]})", false},
        {"the record is an array", "[]", false},
        {"not JSON at all", "screenWidth=1", false},
        {"an empty file", "", false},
    };
    for (const ReadCase& c : cases) {
        const auto track = CursorTrack::parse(c.json);
        EXPECT_EQ(bool(track), c.readable) << c.name << ": " << c.json;
        if (!track) {
            // No file is involved, so each refusal is about content and must come with a sentence
            // to show.
            EXPECT_EQ(track.error().kind, CursorTrackError::Kind::damaged) << c.name;
            EXPECT_FALSE(track.error().message.empty()) << c.name;
        }
    }
}

// A damaged sample is named by its place in the list and what is wrong with it, whatever else
// the sample holds and wherever the fault sits in it.
TEST(CursorTrackCoding, DamagedSamplesAreNamedExactly)
{
    // Fields are checked in the order t, x, y, cursor, whatever their order in the text: the
    // sample that begins with a bad "cursor" is reported for "x". When a key comes twice the last
    // value decides, so a good "t" followed by "late" is damaged. 18446744073709551615 fits an
    // unsigned 64-bit number but not the signed one used here.
    const std::pair<std::string, std::string> cases[] = {
        {R"([{"x":0,"y":0,"cursor":0}])", R"("samples" item 0: the key "t" is missing)"},
        {R"([{"t":null,"x":0,"y":0,"cursor":0}])", R"("samples" item 0: the key "t" is missing)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":0},{"t":1,"x":0,"cursor":0}])", R"("samples" item 1: the key "y" is missing)"},
        {R"([{"t":1,"x":0,"y":0}])", R"("samples" item 0: the key "cursor" is missing)"},
        {R"([{"t":"1","x":0,"y":0,"cursor":0}])", R"("samples" item 0: "t" is not a number)"},
        {R"([{"t":1,"x":true,"y":0,"cursor":0}])", R"("samples" item 0: "x" is not a number)"},
        {R"([{"t":1,"x":0,"y":[1],"cursor":0}])", R"("samples" item 0: "y" is not a number)"},
        {R"([{"t":1,"x":0,"y":{"a":{"b":[]}},"cursor":0}])", R"("samples" item 0: "y" is not a number)"},
        {R"([{"cursor":"0","t":1,"x":"0","y":0}])", R"("samples" item 0: "x" is not a number)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":1.5}])", R"("samples" item 0: "cursor" is not a whole number)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":false}])", R"("samples" item 0: "cursor" is not an integer)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":18446744073709551615}])", R"("samples" item 0: "cursor" is not a 64-bit integer)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":0,"t":"late"}])", R"("samples" item 0: "t" is not a number)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":0,"t":null}])", R"("samples" item 0: the key "t" is missing)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":0},[1,2]])", R"("samples" item 1: a pointer sample is not an object)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":0},null])", R"("samples" item 1: a pointer sample is not an object)"},
        {R"([{"t":1,"x":0,"y":0,"cursor":0},"a"])", R"("samples" item 1: a pointer sample is not an object)"},
        // A damaged sample is found before damage further on in the text.
        {R"([{"t":1},{"t":1,"x":0,"y":0,"cursor":0}],"more":)", R"("samples" item 0: the key "x" is missing)"},
    };
    for (const auto& [samples, why] : cases) {
        // The samples are joined in as raw text, because building the record with withKey would
        // merge double keys and reject the unfinished last case. They stand last, so the lists
        // before them have been read without fault.
        const auto track =
            CursorTrack::parse(R"({"screenWidth":1,"screenHeight":1,"clicks":[],"cursors":[],"samples":)" + samples + "}");
        ASSERT_FALSE(track) << samples;
        EXPECT_EQ(track.error().message, "The pointer record is damaged: " + why + ".") << samples;
    }

    // Other faults keep their own sentences.
    const std::pair<std::string, std::string> others[] = {
        {withKey("samples", "{}"), R"("samples" is not an array)"},
        {withKey("samples", "3"), R"("samples" is not an array)"},
        {withKey("samples", "null"), R"(the key "samples" is missing)"},
        {withKey("screenWidth", R"("1440")"), R"("screenWidth" is not a number)"},
        {withKey("clicks", "[[0,0,0,0]]"), R"("clicks" item 0: a mouse event is not an object)"},
    };
    for (const auto& [text, why] : others) {
        const auto track = CursorTrack::parse(text);
        ASSERT_FALSE(track) << text;
        EXPECT_EQ(track.error().message, "The pointer record is damaged: " + why + ".") << text;
    }
}

// The record's other long lists are read item by item as the samples are: a damaged item is
// named just as reading the whole parsed tree names it, and lists that are no array keep their
// own sentences.
TEST(CursorTrackCoding, DamagedItemsOfEveryLongListAreNamedAsTheTreeNamesThem)
{
    // These lists mix objects, plain numbers and values that are not lists at all, so both item
    // faults and list faults are compared.
    const std::pair<std::string, std::string> cases[] = {
        {"clicks", R"([{"t":0,"x":0,"y":0,"button":0},{"t":0,"x":0,"y":0}])"},
        {"clicks", R"([{"t":0,"x":0,"y":0,"button":0},7])"},
        {"releases", R"([{"t":0,"x":"0","y":0,"button":0}])"},
        {"releases", R"([{"t":0,"x":0,"y":0,"button":0,"t":"late"}])"},
        {"clicks", R"([{"t":null,"x":0,"y":0,"button":0}])"},
        {"clicks", R"([{"button":1.5,"t":0,"x":0,"y":0}])"},
        {"carets", R"([{"t":1,"x":0.1,"y":0.1,"w":0.2,"exact":true}])"},
        {"carets", R"([{"t":1,"x":0.1,"y":0.1,"w":0.2,"h":0.02,"exact":true},{"t":1,"x":0.1,"y":0.1,"w":0.2,"h":0.02,"exact":1}])"},
        {"clickTargets", R"([{"t":1,"role":"AXButton"},{"t":1}])"},
        {"keys", R"([1,2,"3"])"},
        {"keys", R"([1,[2]])"},
        {"keyKinds", "[0,1.5]"},
        {"keyKinds", R"({"a":1})"},
        {"carets", "3"},
        {"clicks", "null"},
    };
    for (const auto& [key, list] : cases) {
        const std::string text = withKey(key, list);
        const auto track = CursorTrack::parse(text);
        ASSERT_FALSE(track) << text;
        // The tree reader returns the bare reason; parse() wraps it in the opening words and a
        // full stop. A change of wording in one reader has to be made in the other, or the
        // comparison below fails.
        const auto tree = CursorTrack::fromJson(nlohmann::json::parse(text));
        ASSERT_FALSE(tree) << text;
        EXPECT_EQ(track.error().message, "The pointer record is damaged: " + tree.error() + ".") << text;
        // Equal messages could both be vague, so the key itself must appear too.
        EXPECT_NE(track.error().message.find('"' + key + '"'), std::string::npos) << track.error().message;
    }

    // Read whole, each list is what the tree holds, also with keys this reader does not know
    // and a key given twice in an item.
    nlohmann::json full = fullTrack().toJson();
    // The unknown value holds an array and an object of its own, so skipping it has to end at the
    // right bracket for the rest of the click to be read.
    full["clicks"][0]["later"] = nlohmann::json::parse(R"({"a":[1,{"b":2}]})");
    full["carets"][1]["note"] = "kept out";
    const std::string text = full.dump();
    const std::string twice = std::string(R"({"t":9,"x":0.5,"y":0.5,"button":2,"x":0.75})");
    for (const std::string& record : {text, withKey("releases", "[" + twice + "]")}) {
        const auto read = CursorTrack::parse(record);
        const auto tree = CursorTrack::fromJson(nlohmann::json::parse(record));
        ASSERT_TRUE(read && tree) << record;
        EXPECT_EQ(*read, *tree) << record;
    }
    // The unknown keys leave no trace: the clicks equal those of the untouched record.
    EXPECT_EQ(CursorTrack::parse(text)->clicks, fullTrack().clicks);
    EXPECT_EQ(CursorTrack::parse(withKey("releases", "[" + twice + "]"))->releases->at(0).x, 0.75);
}

TEST(CursorTrackCoding, ReaderKeepsWhatItReadsAsItIs)
{
    // Width and height are missing, yet x and y are kept. The reader doesn't tidy up half a frame;
    // the writer does drop a frame with a non-finite part, as a later test shows.
    const auto halfFrame = CursorTrack::parse(withKey("clickTargets", R"([{"t":1,"role":"AXButton","x":0.1,"y":0.2}])"));
    ASSERT_TRUE(halfFrame);
    const ClickTarget& target = halfFrame->clickTargets->front();
    EXPECT_EQ(target.x, 0.1);
    EXPECT_EQ(target.y, 0.2);
    EXPECT_FALSE(target.w);
    EXPECT_FALSE(target.h);

    // A key given twice counts once, with its last value, the samples like any other.
    const auto twice = CursorTrack::parse(
        withKey("samples", R"([{"t":2,"x":0.2,"y":0.2,"cursor":1}])")
            .replace(0, 1, R"({"samples":[{"t":1,"x":0.1,"y":0.1,"cursor":0},{"t":9,"x":0,"y":0,"cursor":0}],)"));
    // The first list had two samples and the last has one, so one sample in the result proves that
    // the lists were not joined.
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->samples, (std::vector<CursorSample>{{2, 0.2, 0.2, 1}}));

    // Neither sorted nor matched up: three key times stay in their stored order beside a single
    // kind.
    const auto unsorted = CursorTrack::parse(withKey("keys", "[3,1,2]").replace(0, 1, R"({"keyKinds":[5],)"));
    ASSERT_TRUE(unsorted);
    EXPECT_EQ(*unsorted->keys, (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(*unsorted->keyKinds, (std::vector<std::int64_t>{5}));
}

TEST(CursorTrackCoding, WriterLeavesOutNonFiniteNumbersInsteadOfFailing)
{
    // JSON has no notation for NaN or infinity. Starting from the full record shows that the valid
    // entries next to the bad ones survive.
    CursorTrack track = fullTrack();
    // A required number can't be left out without making the record unreadable, so it is written
    // as 0.
    track.screenHeight = inf;
    // An entry with a non-finite required number is dropped whole, be it a sample, click, release,
    // caret, pause or app switch.
    track.samples.push_back({nan, 0.5, 0.5, 0});
    track.samples.push_back({9, inf, 0.5, 0});
    track.clicks.push_back({3, 0.5, -inf, 0});
    // A cursor shape is kept with the bad number set to 0, not dropped like a sample.
    track.cursors[1].hotX = nan;
    track.keys = {1.0, nan, 1.2, inf};
    // Kinds are removed at the same indices as their keys. Keys 1 and 3 are not finite, so 11 and
    // 13 go and 10, 12, 14 stay; 14 has no key beside it and is kept.
    track.keyKinds = {10, 11, 12, 13, 14};
    track.releases->push_back({nan, 0, 0, 0});
    track.cameraOffset = nan;
    track.carets->push_back({2, 0.1, 0.1, inf, 0.1, true});
    track.pauses->push_back({6, inf});
    track.apps->push_back({nan, "Files", std::nullopt});
    // Without a usable time the target goes. The next one has a good time and a bad y, so it stays
    // but loses all four frame values.
    track.clickTargets->push_back({nan, "AXButton", 0, 0, 1, 1});
    track.clickTargets->push_back({7, "AXButton", 0.1, nan, 0.3, 0.4});

    const auto back = CursorTrack::parse(track.text());
    ASSERT_TRUE(back) << back.error().message;

    // Built from a fresh full record with just the differences applied, so any other change by the
    // writer would show.
    const CursorTrack expected = [] {
        CursorTrack t = fullTrack();
        t.screenHeight = 0;
        t.cursors[1].hotX = 0;
        t.keys = {1.0, 1.2};
        t.keyKinds = {10, 12, 14};
        t.cameraOffset.reset();
        t.clickTargets->push_back({7, "AXButton", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        return t;
    }();
    EXPECT_EQ(*back, expected);
}

TEST(CursorTrackCoding, TextOfAnyKindIsWrittenReadably)
{
    CursorTrack track;
    // Quotes, a backslash, a tab and letters beyond ASCII must come back unchanged. In the last
    // name the two invalid bytes are replaced one by one, giving two replacement characters.
    track.apps = std::vector<AppSwitch>{{0, "Say \"hi\" \\ there", std::nullopt},
                                        {1, "Überwachung\tÄpp ✓", "org.example.Ü"},
                                        {2, "broken \xff\xfe name", std::nullopt}};
    const auto back = CursorTrack::parse(track.text());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ((*back->apps)[0], (*track.apps)[0]);
    EXPECT_EQ((*back->apps)[1], (*track.apps)[1]);
    // Bytes that are not UTF-8 cannot be stored as JSON text; they become U+FFFD, not a failure.
    EXPECT_EQ((*back->apps)[2].name, "broken \uFFFD\uFFFD name");
}

TEST(CursorTrackFile, WritesAndReadsBack)
{
    test::TempDir dir;
    const auto file = dir / "cursor.cast";
    const CursorTrack track = fullTrack();
    ASSERT_TRUE(track.write(file));
    const auto back = CursorTrack::read(file);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, track);

    // Writing again replaces the whole file.
    CursorTrack smaller;
    // This record is much shorter than the first. Had the old text not been cut off, its tail
    // would follow the new one and the file would no longer parse.
    smaller.screenWidth = 10;
    ASSERT_TRUE(smaller.write(file));
    EXPECT_EQ(CursorTrack::read(file).value(), smaller);
}

TEST(CursorTrackFile, ReportsMissingDamagedAndUnwritableFiles)
{
    test::TempDir dir;
    // A missing file is a reading failure, not damage, and the message names the file.
    const auto missing = CursorTrack::read(dir / "cursor.cast");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, CursorTrackError::Kind::cannotRead);
    EXPECT_NE(missing.error().message.find("cursor.cast"), std::string::npos) << missing.error().message;

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir / "damaged.cast") << R"({"screenWidth":1,"screenHeight":1,"samples":[{}],"clicks":[],"cursors":[]})";
    const auto damaged = CursorTrack::read(dir / "damaged.cast");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().kind, CursorTrackError::Kind::damaged);
    // The item number reaches the caller of read() too, not just of parse().
    EXPECT_NE(damaged.error().message.find("\"samples\" item 0"), std::string::npos) << damaged.error().message;

    // write() doesn't create missing parent folders, and the failed attempt leaves none behind.
    const auto unwritable = fullTrack().write(dir / "no such folder" / "cursor.cast");
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error().kind, CursorTrackError::Kind::cannotWrite);
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
}

// A record that is a named pipe or a link to a device is refused at once rather than waited
// on or read without end, and one nested past any real record is refused before it is built.
// Each read runs in a child process with an alarm, so a reader that waits fails the test.
TEST(CursorTrackFile, RefusesPipesDevicesAndDeepNestingPromptly)
{
    test::TempDir dir;
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here.
    ASSERT_EQ(::mkfifo((dir / "pipe.cast").c_str(), 0600), 0);
    // /dev/zero never reports an end, so reading it to the end would fill memory.
    std::filesystem::create_symlink("/dev/zero", dir / "zeros.cast");
    // The brackets are balanced, so depth alone is at fault. A reader that recursed 100000 levels
    // could run out of stack.
    std::ofstream(dir / "deep.cast") << R"({"screenWidth":1,"screenHeight":1,"samples":)" << std::string(100000, '[')
                                      << std::string(100000, ']') << R"(,"clicks":[],"cursors":[]})";
    const std::pair<const char*, CursorTrackError::Kind> cases[] = {
        {"pipe.cast", CursorTrackError::Kind::cannotRead},
        {"zeros.cast", CursorTrackError::Kind::cannotRead},
        {"deep.cast", CursorTrackError::Kind::damaged},
    };
    for (const auto& [name, kind] : cases) {
        // The kinds of failure look alike from outside the child, so the trace adds the file name.
        SCOPED_TRACE(name);
        // The child reports through its exit code: 0 if the read failed with the expected kind, 1
        // otherwise. If it hangs, SIGALRM ends it after 20 seconds, which is not a normal exit and
        // fails the check.
        EXPECT_EXIT(
            {
                ::alarm(20);
                const auto read = CursorTrack::read(dir / name);
                std::_Exit(!read && read.error().kind == kind ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // A missing file gives cannotRead as well, so the message is what shows that the pipe was
    // recognised by its type.
    EXPECT_NE(CursorTrack::read(dir / "pipe.cast").error().message.find("not a regular file"), std::string::npos);
}

} // namespace
} // namespace qc
