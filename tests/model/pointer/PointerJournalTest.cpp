// The pointer record written as the take runs: what a journal left by a take that never ended
// makes, up to its last whole line, and when it is folded into "cursor.cast".
#include "model/pointer/PointerJournal.h"
#include "model/pointer/TrackBounds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qc {
namespace {

namespace fs = std::filesystem;

// Reads in binary so a comparison sees the file's exact bytes. A file that can't be opened gives
// an empty string, the same as an empty file, so a check that must tell them apart uses
// fs::exists.
std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A take's journal as the session and the tracker write it: the first frame at host time 100.
void writeTake(PointerJournal& journal)
{
    // The calls carry host times on purpose; the tests expect them back minus 100, the first
    // frame's time. The order matters too: one sample comes before the first frame is known, and
    // the last entry closes a pause left open.
    journal.take(1280, 720, "area");
    journal.screenScale(2);
    // Half a second before the first frame, so the finished track has it at 99.5 - 100 = -0.5.
    journal.sample({99.5, 0.5, 0.5, 0});
    // The second argument is the picture itself, which ends up as a file of that name beside the
    // journal and not as text inside it.
    journal.cursor({0, "cursor-0.png", 12, 20, 1, 2}, "png bytes");
    journal.firstScreenFrame(100);
    journal.audioTracks({"system", "mic"});
    // Thirds have no exact binary or short decimal form, so this sample shows whether numbers are
    // written with enough digits to come back bit for bit.
    journal.sample({100.25, 1.0 / 3.0, 2.0 / 3.0, 0});
    journal.click({101, 0.1, 0.2, 0});
    journal.release({101.125, 0.1, 0.2, 0});
    journal.key(102, 3);
    journal.caret({102.06, 0.1, 0.2, 0.01, 0.02, true});
    journal.app({100, "Text Editor", std::string("org.gnome.TextEditor")});
    journal.target({101, "push button", 0.1, 0.2, 0.05, 0.03});
    journal.pauseBegan(103);
    journal.pause(103, 104.5);
    // No matching pause() follows. The sample at 107 is the last entry, so this pause should come
    // out as 106 - 100 = 6 to 107 - 100 = 7.
    journal.pauseBegan(106);
    journal.sample({107, 0.75, 0.5, 0});
    // The first test reads the file while the journal object is still open, so the lines have to
    // be on disk by now.
    journal.flush();
}

TEST(PointerJournal, ATakeThatNeverEndedMakesTheRecordItsEndWouldHaveWritten)
{
    test::TempDir dir;
    const auto file = dir / "cursor.journal";
    // Neither remove() nor discard() is called on this journal, so its file stays as a killed take
    // would leave it.
    auto journal = PointerJournal::create(file);
    ASSERT_TRUE(journal) << journal.error();
    writeTake(**journal);
    EXPECT_EQ(contentsOf(dir / "cursor-0.png"), "png bytes") << "the picture goes in when the shape is seen";

    // Two steps: parse() turns the lines into records and counts the ones it couldn't use, then
    // track() puts those records on the movie's clock. Host time 101.125 becomes 1.125.
    const auto track = PointerJournal::track(PointerJournal::parse(contentsOf(file)));
    EXPECT_EQ(track.screenWidth, 1280);
    EXPECT_EQ(track.screenHeight, 720);
    EXPECT_EQ(track.captureMode, "area");
    EXPECT_EQ(track.screenScale, 2.0);
    EXPECT_EQ(track.audioTracks, (std::vector<std::string>{"system", "mic"}));
    ASSERT_EQ(track.samples.size(), 3u);
    EXPECT_EQ(track.samples[0], (CursorSample{-0.5, 0.5, 0.5, 0}));
    EXPECT_EQ(track.samples[1], (CursorSample{0.25, 1.0 / 3.0, 2.0 / 3.0, 0})) << "numbers come back exactly";
    EXPECT_EQ(track.clicks, (std::vector<ClickEvent>{{1, 0.1, 0.2, 0}}));
    EXPECT_EQ(track.releases, (std::vector<ClickEvent>{{1.125, 0.1, 0.2, 0}}));
    // Times and kinds are two parallel lists, so key(102, 3) must show up at the same index in
    // both: time 2, kind 3.
    EXPECT_EQ(track.keys, (std::vector<double>{2}));
    EXPECT_EQ(track.keyKinds, (std::vector<std::int64_t>{3}));
    ASSERT_TRUE(track.carets);
    ASSERT_EQ(track.carets->size(), 1u);
    // 102.06 - 100 doesn't give exactly the double 2.06, so this check needs a tolerance. The
    // other times used here, such as 100.25 and 101.125, are exact in binary and can be compared
    // with ==.
    EXPECT_NEAR(track.carets->at(0).t, 2.06, 1e-9);
    ASSERT_EQ(track.cursors.size(), 1u);
    EXPECT_EQ(track.cursors[0].file, "cursor-0.png");
    ASSERT_TRUE(track.apps);
    EXPECT_EQ(track.apps->at(0).bundleID, "org.gnome.TextEditor");
    ASSERT_TRUE(track.clickTargets);
    EXPECT_EQ(track.clickTargets->at(0).role, "push button");
    // The pause still running when the take ended lasts to the journal's last entry.
    EXPECT_EQ(track.pauses, (std::vector<std::pair<double, double>>{{3, 4.5}, {6, 7}}));
    // No call in writeTake gives a camera offset, so the field must stay unset instead of turning
    // into 0.
    EXPECT_FALSE(track.cameraOffset);
    // What the editor reads is what was made.
    const auto reread = CursorTrack::parse(track.text());
    // Writing the track as text and parsing it again must lose nothing, including the optional
    // fields that are unset.
    ASSERT_TRUE(reread) << reread.error().message;
    EXPECT_EQ(*reread, track);
}

TEST(PointerJournal, ALineCutOrDamagedIsLeftOutAndTheRestKept)
{
    // The first frame is at 10, so the sample at 10.5 that opens most of the cases must land at
    // 0.5. The loop checks that wherever a sample survives.
    const std::string header = "{\"quellcastPointerJournal\":1}\n{\"firstScreenFrame\":10}\n";
    // A line counts as whole only with its line break. Without one, a last number such as 0.4
    // could be the front part of 0.45, so even a last line that reads as valid JSON is dropped and
    // counted in skipped.
    const struct {
        const char* what;
        std::string text;
        std::size_t samples;
        std::size_t skipped;
    } cases[] = {
        {"cut inside a sample", header + "{\"s\":[10.5,0.1,0.2,0]}\n{\"s\":[11,0.3,0.", 1, 1},
        {"cut just before its line break", header + "{\"s\":[10.5,0.1,0.2,0]}\n{\"s\":[11,0.3,0.4,0]}", 1, 1},
        {"cut inside a caret", header + "{\"s\":[10.5,0.1,0.2,0]}\n{\"caret\":{\"t\":11,\"x\"", 1, 1},
        {"cut after a whole line", header + "{\"s\":[10.5,0.1,0.2,0]}\n", 1, 0},
        {"a damaged line in the middle",
         header + "{\"s\":[10.5,0.1,0.2,0]}\n{\"s\":[1\x01]}\n{\"s\":[12,0.5,0.5,0]}\n", 2, 1},
        {"an entry of a later version", header + "{\"s\":[10.5,0.1,0.2,0]}\n{\"gaze\":[1,2]}\n", 1, 1},
        {"a sample without its pointer shape", header + "{\"s\":[10.5,0.1,0.2]}\n", 0, 1},
        {"nothing but the header", header, 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        const auto contents = PointerJournal::parse(c.text);
        EXPECT_EQ(contents.records.samples.size(), c.samples) << c.what;
        EXPECT_EQ(contents.skipped, c.skipped) << c.what;
        const auto track = PointerJournal::track(contents);
        // Two of the texts with a header and the empty text leave no sample, and samples[0] must
        // not be touched then.
        if (c.samples > 0)
            EXPECT_DOUBLE_EQ(track.samples[0].t, 0.5) << c.what;
        // Even a journal with no usable entry has to make a track whose text can be read back.
        EXPECT_TRUE(CursorTrack::parse(track.text())) << c.what;
    }
}

// A 12 s take killed with its journal's pauses in every shape: only a pause with a length on the
// movie cuts it, one the take was still in runs to its last entry, and the rest are left out and
// counted, never stretched to the movie's end.
TEST(PointerJournal, OnlyPausesWithALengthOnTheMovieAreKeptAndTheRestCounted)
{
    using Pauses = std::vector<std::pair<double, double>>;
    // With the first frame at 100, host times in the entries below lose 100: the pause [104,106]
    // becomes {4, 6}.
    const std::string head = "{\"quellcastPointerJournal\":1}\n{\"firstScreenFrame\":100}\n"
                             "{\"s\":[100,0.5,0.5,0]}\n";
    // Follows the entries under test and is the journal's last entry, so a pause still running is
    // closed here, at 111.5 - 100 = 11.5, and not at the movie's 12 s.
    const std::string tail = "{\"s\":[111.5,0.5,0.5,0]}\n";
    // leftOut is what withinMovie() drops, not what parse() skips. The line with 1e999 never
    // becomes a record, so it adds nothing here although its pause is gone as well.
    const struct {
        const char* what;
        std::string entries;
        Pauses kept;
        std::size_t leftOut;
    } cases[] = {
        {"a whole pause", "{\"paused\":104}\n{\"pause\":[104,106]}\n", {{4, 6}}, 0},
        {"one ending before it starts", "{\"paused\":104}\n{\"pause\":[104,103]}\n", {}, 1},
        {"one lasting no time", "{\"paused\":104}\n{\"pause\":[104,104]}\n", {}, 1},
        {"one without its start entry, ending before it starts", "{\"pause\":[104,102]}\n", {}, 1},
        {"one starting past the movie's end", "{\"pause\":[113,115]}\n", {}, 1},
        {"one starting at the movie's end", "{\"pause\":[112,115]}\n", {}, 1},
        {"one running past the movie's end", "{\"pause\":[110,115]}\n", {{10, 12}}, 0},
        {"one not finite", "{\"pause\":[104,1e999]}\n", {}, 0}, // not JSON: an unreadable line
        {"a pause still running when the take ended", "{\"paused\":108}\n", {{8, 11.5}}, 0},
        {"a bad pause, then one still running",
         "{\"paused\":103}\n{\"pause\":[103,102]}\n{\"paused\":108}\n", {{8, 11.5}}, 1},
    };
    for (const auto& c : cases) {
        const auto contents = PointerJournal::parse(head + c.entries + tail);
        // The movie is 12 s long. [110,115] becomes {10, 15} and is cut to {10, 12}, while
        // [112,115] would start at 12 and have no length left, so it is dropped and counted.
        const auto [track, leftOut] = withinMovie(PointerJournal::track(contents), 12.0, std::pair{640, 360});
        // A track without any pause may have the field unset or hold an empty list; both pass as
        // no pauses.
        EXPECT_EQ(track.pauses.value_or(Pauses{}), c.kept) << c.what;
        EXPECT_EQ(leftOut, c.leftOut) << c.what;
        // The samples from head and tail must both survive, whatever the pause between them looked
        // like.
        ASSERT_EQ(track.samples.size(), 2u) << c.what;
        EXPECT_DOUBLE_EQ(track.samples.back().t, 11.5) << c.what << ": the pointer is kept to the end";
    }
}

TEST(PointerJournal, ATakeEndedBeforeItsFirstFrameKeepsThePointerOnItsFirstSamplesClock)
{
    // There is no first frame entry, so the earliest sample gives time zero, and that is the
    // second line, not the first: 49.5 becomes 0, 50 becomes 0.5 and 51 becomes 1.5.
    const auto track = PointerJournal::track(
        PointerJournal::parse("{\"s\":[50,0.1,0.2,0]}\n{\"s\":[49.5,0.1,0.2,0]}\n{\"s\":[51,0.1,0.2,0]}\n"));
    ASSERT_EQ(track.samples.size(), 3u);
    EXPECT_DOUBLE_EQ(track.samples[0].t, 0);
    EXPECT_DOUBLE_EQ(track.samples[2].t, 1.5) << "in time order";
}

TEST(PointerJournal, IsFoldedOnlyWhenNoTakeWritesItAndNoRecordIsThere)
{
    test::TempDir dir;
    const auto file = dir / "cursor.journal";
    const auto record = dir / "cursor.cast";
    auto journal = PointerJournal::create(file);
    ASSERT_TRUE(journal);
    // The journal object stays alive after this, so the take still counts as running until reset()
    // below.
    writeTake(**journal);

    // While the take runs, its journal is its own, whoever asks.
    EXPECT_FALSE(PointerJournal::fold(file, record, dir / "screen.mov"));
    // A refused fold must leave both sides as they were: no record started, and the journal still
    // in place.
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(PointerJournal::create(file)) << "a second journal never replaces the first";

    // The process ends without the take's end: its lock goes with it.
    journal->reset();
    // No screen.mov exists in this folder, so folding must also work when the movie can't tell its
    // length.
    ASSERT_TRUE(PointerJournal::fold(file, record, dir / "screen.mov"));
    EXPECT_FALSE(fs::exists(file));
    const auto read = CursorTrack::read(record);
    ASSERT_TRUE(read) << read.error().message;
    // The sample at -0.5 is among the three: it is the last one before the picture starts, which
    // gives the pointer's place at time 0.
    EXPECT_EQ(read->samples.size(), 3u);
    EXPECT_FALSE(PointerJournal::fold(file, record, dir / "screen.mov")) << "nothing left to fold";

    // A journal beside a finished record (the take ended between the two) only goes.
    const auto finished = contentsOf(record);
    // The stray journal holds other data than the record, so an unchanged record below proves that
    // nothing was folded into it. The temporary stream closes at the end of this statement, before
    // fold() looks at the file.
    std::ofstream(file) << "{\"s\":[1,2,3,0]}\n";
    // False here means that no record was made, not that nothing happened: the journal is still
    // deleted.
    EXPECT_FALSE(PointerJournal::fold(file, record, dir / "screen.mov"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(contentsOf(record), finished);
}

TEST(PointerJournal, TheEndOfATakeRemovesItOrEverythingItWrote)
{
    test::TempDir dir;
    {
        // The inner block destroys the journal before the folder is checked, so a write or a file
        // made by its destructor would show up.
        auto journal = PointerJournal::create(dir / "cursor.journal");
        ASSERT_TRUE(journal);
        writeTake(**journal);
        (*journal)->remove();
        (*journal)->sample({200, 0, 0, 0}); // after the end: goes nowhere
    }
    EXPECT_FALSE(fs::exists(dir / "cursor.journal"));
    EXPECT_TRUE(fs::exists(dir / "cursor-0.png")) << "the record names it";
    {
        // This works only because remove() cleared the path; create() refuses one where a journal
        // already is.
        auto journal = PointerJournal::create(dir / "cursor.journal");
        ASSERT_TRUE(journal);
        writeTake(**journal);
        (*journal)->discard();
    }
    // discard() takes the cursor picture along with the journal. An empty folder also shows that
    // no lock or helper file is left behind.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace qc
