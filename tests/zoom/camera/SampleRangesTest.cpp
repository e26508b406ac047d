/*
 * Checks two lookups over sorted-out intervals: sample ranges that are merged and packed into
 * consecutive slots, and time spans searched for the first one in list order. The ranges include
 * both ends, while the spans exclude both.
 */
#include "zoom/camera/CutIndex.h"
#include "zoom/camera/SampleStretches.h"

#include <gtest/gtest.h>

#include <limits>

namespace qc {
namespace {

TEST(SampleStretchesTest, MergesOverlappingAndTouchingRangesAndMapsSamplesToSlots)
{
    SampleStretches stretches;
    stretches.add(50, 60);
    stretches.add(10, 20);
    stretches.add(21, 25); // touches [10, 20]
    stretches.add(15, 18); // inside it
    stretches.add(40, 39); // empty
    stretches.add(58, 70); // overlaps [50, 60]
    // Ranges go in unsorted, and everything is read only after this call.
    stretches.seal();

    ASSERT_EQ(stretches.ranges().size(), 2u);
    EXPECT_EQ(stretches.ranges()[0].first, 10u);
    EXPECT_EQ(stretches.ranges()[0].last, 25u);
    EXPECT_EQ(stretches.ranges()[1].first, 50u);
    EXPECT_EQ(stretches.ranges()[1].last, 70u);
    // Both ends count: 10 to 25 is 16 samples and 50 to 70 is 21, so sample 50 gets slot 16 and
    // sample 70 slot 16 + 20 = 36.
    EXPECT_EQ(stretches.size(), 16u + 21u);

    const struct {
        std::size_t sample, slot;
    } cases[] = {{10, 0}, {25, 15}, {50, 16}, {70, 36}, {60, 26}, {9, SampleStretches::npos},
                 {26, SampleStretches::npos}, {49, SampleStretches::npos}, {71, SampleStretches::npos},
                 {12, 2}}; // back to the first range after the second
    for (const auto& c : cases)
        EXPECT_EQ(stretches.slot(c.sample), c.slot) << c.sample;

    // The walker is asked for samples in ascending order, through the gaps and past the last
    // range, and must agree with the direct lookup.
    StretchWalker walker(stretches);
    std::size_t held = 0;
    for (std::size_t k = 0; k < 100; ++k) {
        const std::size_t slot = walker.slot(k);
        EXPECT_EQ(slot, stretches.slot(k)) << k;
        held += slot != SampleStretches::npos;
    }
    EXPECT_EQ(held, stretches.size());
}

TEST(CutIndexTest, FirstSpanInTheListStrictlyAroundATime)
{
    // Out of order, nested, touching and repeated spans; a span whose start is not before its
    // end holds nothing.
    const CutIndex index({{4, 6}, {1, 3}, {2, 8}, {3, 5}, {9, 9}, {2, 8}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // List position decides, not start time: 3.5 lies in both {2, 8} and {3, 5} and gives 2, while
    // 4.5 gives 0 for {4, 6}. At 3 two spans merely touch, leaving {2, 8}.
    const struct {
        double t;
        int span;
    } cases[] = {
        {0.5, -1}, {1, -1}, {1.5, 1}, {2, 1}, {2.5, 1}, {3, 2},  {3.5, 2}, {4, 2},
        {4.5, 0},  {5, 0},  {6, 2},   {7, 2}, {8, -1},  {9, -1}, {10, -1}, {nan, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.at(c.t), c.span) << c.t;
    EXPECT_TRUE(CutIndex(std::vector<Camera::Span>{}).empty());
    EXPECT_EQ(CutIndex(std::vector<Camera::Span>{}).at(1), -1);
}

} // namespace
} // namespace qc
