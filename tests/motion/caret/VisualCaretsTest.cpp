/*
 * Checks how carets found in the video are merged with those from accessibility, how carets that
 * stay put during typing are downgraded, and how search results are cached on disk. Merging and
 * downgrading work on plain lists of samples. The cache is tied to a format version and to the
 * number of keys, and reading gives nothing unless both match.
 */
#include "motion/caret/CaretCache.h"
#include "motion/caret/VisualCarets.h"

#include "platform/files/ReadFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc {
namespace {

CaretSample exact(double t, double x = 0.2, double y = 0.3)
{
    return {t, x, y, 0.001, 0.02, true};
}

// The sample covers a whole input field and is not exact, so it gives just a rough place for the
// caret.
CaretSample field(double t)
{
    return {t, 0.1, 0.3, 0.4, 0.05, false};
}

TEST(VisualCaretsTest, ExactAccessibilityCaretsWinOverVideoCaretsNearThem)
{
    const std::vector<CaretSample> visual{exact(1.0, 0.5), exact(5.0, 0.5)};
    const struct {
        const char* name;
        std::vector<CaretSample> accessibility;
        std::vector<double> times; // of the merged list
    } cases[] = {
        {"exact 0.3 s after a video caret removes it", {exact(1.3)}, {1.3, 5.0}},
        {"exact 0.1 s before a video caret does not", {exact(0.9)}, {0.9, 1.0, 5.0}},
        {"field 0.9 s from a video caret gives way", {field(5.9)}, {1.0, 5.0}},
        {"field 1 s from a video caret stays", {field(6.0)}, {1.0, 5.0, 6.0}},
    };
    for (const auto& c : cases) {
        std::vector<double> times;
        for (const auto& s : VisualCarets::merged(c.accessibility, visual))
            times.push_back(s.t);
        EXPECT_EQ(times, c.times) << c.name;
    }
    // At equal times: exact accessibility carets, then fields, then video carets.
    const std::vector<CaretSample> accessibility{field(9), exact(9)};
    // The field is passed in first, so the order of the result comes from the ranking and not from
    // the input.
    const auto merged = VisualCarets::merged(accessibility, std::vector<CaretSample>{});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_TRUE(merged[0].exact);
    EXPECT_FALSE(merged[1].exact);
}

TEST(VisualCaretsTest, CaretsThatNeverMoveWhileTypingBecomeLineHints)
{
    using Kinds = std::vector<std::int64_t>;
    const std::vector<double> keys{0.75, 0.8, 0.85, 0.9};
    const struct {
        const char* name;
        Kinds kinds;
        std::vector<CaretSample> samples;
        std::vector<bool> exactAfter;
    } cases[] = {
        {"four characters just before a lone caret", {0, 0, 0, 3}, {exact(1.0)}, {false}},
        {"navigation, delete and return are not typing", {0, 2, 1, 4}, {exact(1.0)}, {true}},
        {"a caret that moves is kept", {0, 0, 0, 0}, {exact(0.95, 0.2), exact(1.0, 0.21)}, {true, true}},
        {"two lines are judged apart",
         {0, 0, 0, 0},
         {exact(0.7, 0.2, 0.3), exact(0.8, 0.5, 0.31), exact(1.0, 0.5, 0.31)},
         {true, false, false}},
    };
    for (const auto& c : cases) {
        // Carets are not removed here: a stuck one comes back with its exact flag cleared, so the
        // flags can be compared position by position.
        const auto out = VisualCarets::withoutStuckCarets(c.samples, keys, c.kinds);
        std::vector<bool> flags;
        for (const auto& s : out)
            flags.push_back(s.exact);
        EXPECT_EQ(flags, c.exactAfter) << c.name;
    }
    // Without kinds, or with a different count, nothing changes, not even the order.
    const std::vector<CaretSample> unsorted{exact(2), exact(1)};
    EXPECT_EQ(VisualCarets::withoutStuckCarets(unsorted, keys, std::nullopt), unsorted);
    // Three kinds for four keys cannot be paired up, so they are treated like no kinds at all.
    const Kinds three{0, 0, 0};
    EXPECT_EQ(VisualCarets::withoutStuckCarets(unsorted, keys, three), unsorted);
}

TEST(CaretCacheTest, StoresAndReadsBackForTheSameKeyCountOnly)
{
    test::TempDir folder;
    const std::vector<CaretSample> found{exact(2), exact(1)};
    ASSERT_TRUE(CaretCache::store(folder.path(), 40, found));
    const auto read = CaretCache::read(folder.path(), 40);
    ASSERT_TRUE(read);
    // The samples were stored newest first and come back sorted by time.
    EXPECT_EQ(*read, (std::vector<CaretSample>{exact(1), exact(2)}));
    EXPECT_FALSE(CaretCache::read(folder.path(), 41));
    const auto text = files::readFile(folder / "carets.cast");
    ASSERT_TRUE(text);
    const auto json = nlohmann::json::parse(*text);
    EXPECT_EQ(json["version"], CaretCache::currentVersion);
    EXPECT_EQ(json["keyCount"], 40);

    // An empty result is a valid cache; a failed search is not stored as one.
    ASSERT_TRUE(CaretCache::store(folder.path(), 40, std::vector<CaretSample>{}));
    // The comparison also fails if nothing was read, which keeps an empty cache apart from no
    // cache.
    EXPECT_EQ(CaretCache::read(folder.path(), 40), std::vector<CaretSample>{});
    // Puts two carets back, so that the last check can show that a failed search leaves the
    // earlier file as it was.
    ASSERT_TRUE(CaretCache::store(folder.path(), 40, found));
    const Result<std::vector<CaretSample>, std::string> failed = fail(std::string("The video could not be read."));
    const auto stored = CaretCache::store(folder.path(), 40, failed);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), "The video could not be read.");
    EXPECT_EQ(CaretCache::read(folder.path(), 40)->size(), 2u);
}

TEST(CaretCacheTest, OtherVersionsAndBrokenFilesAreNoCache)
{
    test::TempDir folder;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next read.
    const auto write = [&](const std::string& text) { std::ofstream(folder / "carets.cast") << text; };
    EXPECT_FALSE(CaretCache::read(folder.path(), 0)); // missing
    // The complete entries use the key count asked for, 3, so it is the version that rejects them,
    // and a newer version is refused like an older one. A caret without its full set of fields
    // rejects the whole file.
    const char* rejected[] = {
        R"({"version":18,"keyCount":3,"carets":[]})",
        R"({"version":19,"keyCount":3,"carets":[]})",
        R"({"version":20,"keyCount":3,"carets":[]})",
        R"({"version":21,"keyCount":3,"carets":[]})", // the search's earlier rules
        R"({"version":23,"keyCount":3,"carets":[]})",
        R"({"keyCount":3,"carets":[]})",
        R"({"version":22,"keyCount":3})",
        R"({"version":22,"keyCount":3,"carets":[{"t":1}]})",
        R"({"version":22,"keyCount":"3","carets":[]})",
        R"([20,3])",
        "not json",
    };
    for (const char* text : rejected) {
        write(text);
        EXPECT_FALSE(CaretCache::read(folder.path(), 3)) << text;
    }
    // Version 22 is accepted, with the keys in any order. The literal 22 here and in the list
    // above has to follow CaretCache::currentVersion when that is raised, or the entries would be
    // rejected for their version alone.
    write(R"({"carets":[{"exact":true,"h":0.02,"w":0.001,"y":0.3,"x":0.2,"t":1}],"keyCount":3,"version":22})");
    EXPECT_EQ(CaretCache::read(folder.path(), 3), std::vector<CaretSample>{exact(1)});
}

} // namespace
} // namespace qc
