#include "motion/path/CleanedSamples.h"
#include "motion/path/CursorPath.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

std::shared_ptr<const CursorTrack> record(double x)
{
    auto track = std::make_shared<CursorTrack>();
    track->screenWidth = 1920;
    track->screenHeight = 1080;
    for (int i = 0; i < 200; ++i)
        track->samples.push_back({i / 60.0, i < 100 ? x : x + 0.001 * (i - 100), 0.5, 0});
    return track;
}

// The kept samples are those of the record asked about: the same record or an equal one gets
// the kept ones, a record with other samples or another pause its own, and a record asked
// about again after others took its place is cleaned again, not mixed up with them.
TEST(CleanedSamples, AreThoseOfTheRecordAskedAbout)
{
    const auto first = record(0.1);
    const auto kept = cleanedSamples(first, 0.05);
    EXPECT_EQ(*kept, CursorPath::cleaned(first->samples, 0.05));
    EXPECT_EQ(cleanedSamples(first, 0.05), kept);
    EXPECT_EQ(cleanedSamples(record(0.1), 0.05), kept);

    const auto second = record(0.7);
    EXPECT_EQ(*cleanedSamples(second, 0.05), CursorPath::cleaned(second->samples, 0.05));
    EXPECT_EQ(*cleanedSamples(second, 0.5), CursorPath::cleaned(second->samples, 0.5));
    EXPECT_NE(*cleanedSamples(second, 0.05), *kept);

    const auto third = record(0.3);
    EXPECT_EQ(*cleanedSamples(third, 0.05), CursorPath::cleaned(third->samples, 0.05));
    EXPECT_EQ(*cleanedSamples(first, 0.05), *kept);
    EXPECT_TRUE(cleanedSamples(nullptr, 0.05)->empty());
}

} // namespace
} // namespace qc
