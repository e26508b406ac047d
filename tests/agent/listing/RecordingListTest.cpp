// The recording listing in process, with its own private home: listing again reads no pointer
// record that is unchanged.
#include "agent/recordings/RecordingList.h"
#include "fixtures/FixturePackage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;

// A record garbled behind the listing's back without its size or time changing still lists as
// before (its summary is kept), and once its time changes it is read afresh.
TEST(RecordingListTest, ARepeatedListingReadsOnlyChangedPointerRecords)
{
    test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    unsetenv("XDG_VIDEOS_DIR");
    const fs::path folder = home / "Videos" / "Quellcast";
    fs::create_directories(folder);
    fixtures::FixtureSpec spec;
    spec.name = "Kept";
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    auto kept = fixtures::makeFixturePackage(folder, spec);
    ASSERT_TRUE(kept) << kept.error();
    const fs::path record = kept->folder / "cursor.cast";

    const nlohmann::json first = listRecordings(10);
    ASSERT_EQ(first.size(), 1u) << first.dump();
    const double length = first[0]["length_seconds"].get<double>();
    EXPECT_GT(length, 1.5);

    const auto modified = fs::last_write_time(record);
    const auto size = fs::file_size(record);
    std::ofstream(record, std::ios::trunc) << std::string(size, ' ');
    fs::last_write_time(record, modified);
    EXPECT_EQ(listRecordings(10)[0]["length_seconds"].get<double>(), length);

    fs::last_write_time(record, modified - std::chrono::seconds(5));
    EXPECT_EQ(listRecordings(10)[0]["length_seconds"].get<double>(), 0);
}

} // namespace
} // namespace qc::agent
