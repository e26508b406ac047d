#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"

#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace qc {
namespace {

using nlohmann::json;

void write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

ZoomSegment zoomAt(double start)
{
    ZoomSegment z;
    z.start = start;
    z.end = start + 1;
    return z;
}

class EditStoreTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        EditStore::held().reset();
        EditStore::bases().clear();
    }

    test::TempDir dir;
    RecordingProject project{dir.path()};
    std::filesystem::path file = dir.path() / "edits.cast";
};

TEST_F(EditStoreTest, LoadsNothingWithoutAFileAndFailsOnAFileThatIsNoDocument)
{
    auto none = EditStore::load(project);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EditStore::bases().clear();

    write(file, "[1, 2]");
    auto bad = EditStore::load(project);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, EditStoreError::Kind::unreadable);
    EXPECT_TRUE(EditStore::bases().empty());

    write(file, R"({"splits": [1]})");
    auto first = EditStore::load(project);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->splits, std::vector<double>{1});
    write(file, R"({"splits": [2]})");
    ASSERT_TRUE(EditStore::load(project));
    EXPECT_EQ(EditStore::bases().at(file), R"({"splits": [2]})"); // the last read is the base
}

TEST_F(EditStoreTest, SaveOverwritesWithoutABaseAndMergesWithOne)
{
    write(file, R"({"splits": [7], "zooms": [{"start": 1, "end": 2}]})");
    EditDocument doc = *EditDocument::decode("{}");
    doc.zooms = {zoomAt(10)};
    ASSERT_TRUE(EditStore::save(doc, project));
    EXPECT_EQ(*EditDocument::decode(test::fileContents(file)), doc); // nothing of the old file is left
    EXPECT_EQ(EditStore::bases().at(file), test::fileContents(file));

    // Another process adds a zoom and a split; this one changes its own zoom and saves again.
    EditDocument other = *EditDocument::decode(test::fileContents(file));
    other.zooms.push_back(zoomAt(20));
    other.splits.push_back(3);
    write(file, *other.encode());
    doc.zooms[0].scale = 3;
    ASSERT_TRUE(EditStore::save(doc, project));
    const EditDocument merged = *EditDocument::decode(test::fileContents(file));
    ASSERT_EQ(merged.zooms.size(), 2u);
    EXPECT_EQ(merged.zooms[0].scale, 3);
    EXPECT_EQ(merged.zooms[1].start, 20);
    EXPECT_EQ(merged.splits, std::vector<double>{3});
}

TEST_F(EditStoreTest, AFileMadeAfterALoadThatFoundNoneIsMergedNotOverwritten)
{
    auto none = EditStore::load(project);
    ASSERT_TRUE(none && !*none);
    EditDocument mine = *EditDocument::decode("{}");
    mine.splits = {1};

    EditDocument theirs = *EditDocument::decode("{}");
    theirs.zooms = {zoomAt(4)};
    write(file, *theirs.encode());

    ASSERT_TRUE(EditStore::save(mine, project));
    const EditDocument merged = *EditDocument::decode(test::fileContents(file));
    EXPECT_EQ(merged.zooms, theirs.zooms);
    EXPECT_EQ(merged.splits, std::vector<double>{1});
}

TEST_F(EditStoreTest, HeldSavesStayInMemory)
{
    test::TempDir otherDir;
    RecordingProject other{otherDir.path()};
    write(otherDir / "edits.cast", R"({"splits": [5]})");

    EditStore::held().emplace();
    EditDocument doc = *EditDocument::decode("{}");
    doc.splits = {1, 2};
    ASSERT_TRUE(EditStore::save(doc, project));
    EXPECT_FALSE(std::filesystem::exists(file));
    auto loaded = EditStore::load(project);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ(**loaded, doc);
    auto fromDisk = EditStore::load(other);
    ASSERT_TRUE(fromDisk && *fromDisk);
    EXPECT_EQ((*fromDisk)->splits, std::vector<double>{5});

    // The batch ends: the held documents are written.
    auto batch = std::move(*EditStore::held());
    EditStore::held().reset();
    ASSERT_TRUE(EditStore::save(batch.at(file), project));
    EXPECT_EQ(*EditDocument::decode(test::fileContents(file)), doc);
}

TEST_F(EditStoreTest, FailedSavesLeaveFileAndBaseAsTheyWere)
{
    const std::string original = R"({"splits": [1]})";
    write(file, original);
    ASSERT_TRUE(EditStore::load(project));
    EditDocument doc = *EditDocument::decode("{}");

    std::stop_source stop;
    stop.request_stop();
    auto cancelled = EditStore::save(doc, project, stop.get_token());
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().kind, EditStoreError::Kind::cancelled);

    doc.audio.micVolume = std::numeric_limits<double>::quiet_NaN();
    auto unencodable = EditStore::save(doc, project);
    ASSERT_FALSE(unencodable);
    EXPECT_EQ(unencodable.error().kind, EditStoreError::Kind::unencodable);
    EXPECT_NE(unencodable.error().message.find("not finite"), std::string::npos);

    EXPECT_EQ(test::fileContents(file), original);
    EXPECT_EQ(EditStore::bases().at(file), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left

    RecordingProject gone{dir / "missing.quellcast"};
    auto unwritable = EditStore::save(*EditDocument::decode("{}"), gone);
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error().kind, EditStoreError::Kind::unwritable);
    EXPECT_FALSE(unwritable.error().message.empty());
    EXPECT_FALSE(EditStore::bases().count(EditStore::location(gone)));
}

// The base of a save is what this process last read: a zoom another process deleted after that
// read stays deleted, although an earlier read had seen it.
TEST_F(EditStoreTest, ADeletionMadeElsewhereAfterTheLastLoadStaysDeleted)
{
    EditDocument doc = *EditDocument::decode("{}");
    doc.zooms = {zoomAt(1)};
    ASSERT_TRUE(EditStore::save(doc, project));

    EditDocument other = *EditDocument::decode(test::fileContents(file));
    const ZoomSegment y = zoomAt(7);
    other.zooms.push_back(y);
    write(file, *other.encode()); // the other writer adds Y
    auto loaded = EditStore::load(project);
    ASSERT_TRUE(loaded && *loaded);
    EditDocument mine = **loaded;
    ASSERT_EQ(mine.zooms.size(), 2u);

    other.zooms.pop_back();
    write(file, *other.encode()); // ...and deletes it again
    mine.zooms[0].scale = 3;
    ASSERT_TRUE(EditStore::save(mine, project));
    const EditDocument saved = *EditDocument::decode(test::fileContents(file));
    ASSERT_EQ(saved.zooms.size(), 1u);
    EXPECT_EQ(saved.zooms[0].scale, 3);
}

// A package whose edits or pointer record is a named pipe or a link to a device: loading gives
// no document at once instead of waiting for a writer or reading without end. Each load runs in
// a child process with an alarm, so a load that waits fails the test instead of hanging it.
TEST_F(EditStoreTest, PipesAndDevicesInAPackageAreNotReadAsItsFiles)
{
    for (const char* kind : {"pipe", "zeros"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(file);
        std::filesystem::remove(dir / "cursor.cast");
        if (std::string(kind) == "pipe") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            ASSERT_EQ(::mkfifo((dir / "cursor.cast").c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", file);
            std::filesystem::create_symlink("/dev/zero", dir / "cursor.cast");
        }
        EXPECT_EXIT(
            {
                ::alarm(20);
                const auto edits = EditStore::load(project);
                const auto pointer = CursorTrack::read(dir / "cursor.cast");
                std::_Exit(edits && !*edits && !pointer ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // A save replaces the pipe with a file of edits.
    ASSERT_TRUE(EditStore::load(project));
    EditDocument doc = *EditDocument::decode("{}");
    doc.splits = {4};
    ASSERT_TRUE(EditStore::save(doc, project));
    EXPECT_EQ(*EditDocument::decode(test::fileContents(file)), doc);
}

// The file on disk holds a number too large for a double under a key this version does not
// know: it still loads, and a save keeps the other writer's changes and that key's text.
TEST_F(EditStoreTest, ANumberTooLargeForADoubleCostsNothingElse)
{
    EditDocument mine = *EditDocument::decode("{}");
    ASSERT_TRUE(EditStore::save(mine, project));

    // The other writer adds a zoom and a key this version does not know holding such a number.
    EditDocument theirs = mine;
    theirs.zooms = {zoomAt(3)};
    std::string text = *theirs.encode();
    text.insert(1, R"("future":{"limit":1e400},)");
    write(file, text);

    mine.splits = {9};
    ASSERT_TRUE(EditStore::save(mine, project));
    const std::string saved = test::fileContents(file);
    EXPECT_NE(saved.find(R"("future":{"limit":1e400})"), std::string::npos) << saved;
    const EditDocument read = *EditDocument::decode(saved);
    EXPECT_EQ(read.zooms, theirs.zooms);
    EXPECT_EQ(read.splits, std::vector<double>{9});

    auto loaded = EditStore::load(project);
    ASSERT_TRUE(loaded && *loaded) << (loaded ? "" : loaded.error().message);
    EXPECT_EQ(**loaded, read);
}


// Saving again over the text this process wrote last keeps what that text holds beyond what
// this version reads, however many saves follow, and a load between them reads the same.
TEST_F(EditStoreTest, KeysThisVersionDoesNotUseSurviveRepeatedSaves)
{
    EditDocument start = *EditDocument::decode("{}");
    start.zooms = {zoomAt(1)};
    json stored = *start.toJson();
    stored["future"] = json{{"level", 3}};
    stored["zooms"][0]["wobble"] = 0.5;
    write(file, stored.dump());

    auto loaded = EditStore::load(project);
    ASSERT_TRUE(loaded && *loaded);
    EditDocument doc = **loaded;
    for (int save = 0; save < 4; ++save) {
        doc.splits.push_back(save);
        if (save == 2)
            doc.zooms.push_back(zoomAt(5));
        ASSERT_TRUE(EditStore::save(doc, project));
        const json saved = json::parse(test::fileContents(file));
        EXPECT_EQ(saved["future"], (json{{"level", 3}})) << save;
        EXPECT_EQ(saved["zooms"][0]["wobble"], 0.5) << save;
        EXPECT_EQ(*EditDocument::decode(test::fileContents(file)), doc) << save;
        if (save == 1) {
            auto again = EditStore::load(project);
            ASSERT_TRUE(again && *again);
            EXPECT_EQ(**again, doc);
        }
    }

    // Once the file holds only what this version reads, a save writes the document as it is.
    write(file, *doc.encode());
    ASSERT_TRUE(EditStore::load(project));
    for (int save = 0; save < 2; ++save) {
        doc.splits.push_back(10 + save);
        ASSERT_TRUE(EditStore::save(doc, project));
        EXPECT_EQ(test::fileContents(file), *doc.encode()) << save;
        EXPECT_EQ(EditStore::bases().at(file), test::fileContents(file));
    }
}

} // namespace
} // namespace qc
