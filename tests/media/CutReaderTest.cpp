#include "media/frames/CutReader.h"
#include "media/support/RecordingFixture.h"

#include <gtest/gtest.h>

namespace qc::media {
namespace {

class CutReaderTest : public test::RecordingFixture {};

// Sent ahead to the far side of a cut, the second reader is handed over in place of the one in
// use, there already; the one it took goes ahead to the next cut. Asked for a place it was not
// sent to, it keeps the reader in use as it is.
TEST_F(CutReaderTest, HandsOverAReaderAlreadyAtTheFarSideOfTheCut)
{
    auto opened = movie::MovieReader::open(project_.screenURL());
    ASSERT_TRUE(opened);
    std::unique_ptr<movie::MovieReader> reader = std::move(*opened);
    ASSERT_TRUE(reader->pictureAt(0.2));
    CutReader ahead(project_.screenURL());
    ahead.keepRecent(1 << 20);

    const movie::MovieReader* inUse = reader.get();
    EXPECT_FALSE(ahead.handOver(1.0, 2.0, reader, {})) << "sent nowhere yet";
    EXPECT_EQ(reader.get(), inUse);

    ahead.prepare(1.0, 2.0);
    EXPECT_FALSE(ahead.handOver(1.0, 2.5, reader, {})) << "sent elsewhere";
    EXPECT_EQ(reader.get(), inUse);
    ASSERT_TRUE(ahead.handOver(1.0, 2.0, reader, {}));
    ASSERT_NE(reader.get(), inUse);
    auto picture = reader->pictureAt(2.0);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->time, 2.0, 1.0 / 60);

    // The reader handed back goes ahead to the next cut in turn.
    ahead.prepare(1.5, 0.5);
    ASSERT_TRUE(ahead.handOver(1.5, 0.5, reader, {}));
    EXPECT_EQ(reader.get(), inUse);
    picture = reader->pictureAt(0.5);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->time, 0.5, 1.0 / 60);
}

} // namespace
} // namespace qc::media
