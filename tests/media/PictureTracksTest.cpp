#include "media/composition/Composition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::media {
namespace {

TimeMap::Slice slice(double src, double out, double dur, bool hold = false)
{
    TimeMap::Slice s;
    s.src = src;
    s.out = out;
    s.dur = dur;
    s.hold = hold;
    return s;
}

// The webcam's pieces on its own clock: a recording second minus the offset, cut to the
// webcam's length; a held slice holds a webcam picture from just before the held moment.
TEST(PictureTracksTest, WebcamSegmentsFollowTheSlicesOnTheWebcamsClock)
{
    struct Case {
        const char* name;
        std::vector<TimeMap::Slice> slices;
        double offset, length;
        std::vector<TrackSegment> expected;
    };
    const Case cases[] = {
        {"webcam started a second late", {slice(0, 0, 3)}, 1, 10, {{1, 2, 0, 2}}},
        {"webcam ended early", {slice(0, 0, 5)}, 0, 2, {{0, 2, 0, 2}}},
        {"a held moment", {slice(5, 3, 2, true)}, 1, 10, {{3, 2, 3.96, 0.04}}},
        {"a held moment past the webcam's end", {slice(20, 0, 1, true)}, 0, 10, {{0, 1, 9.71, 0.04}}},
        {"nothing of the webcam", {slice(0, 0, 1)}, 5, 10, {}},
        {"an offset that is not a number", {slice(0, 0, 1)}, std::nan(""), 10, {}},
    };
    for (const Case& c : cases) {
        const auto got = Composition::cameraSegments(c.slices, c.offset, c.length);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].out, c.expected[i].out, 1e-4) << c.name;
            EXPECT_NEAR(got[i].dur, c.expected[i].dur, 1e-4) << c.name;
            EXPECT_NEAR(got[i].src, c.expected[i].src, 1e-9) << c.name;
            EXPECT_NEAR(got[i].srcDur, c.expected[i].srcDur, 1e-9) << c.name;
        }
    }
}

// Only joints drawn with both shots get a second shot: the first picture after the joint over
// the window's first half, the last one before it over the second half.
TEST(PictureTracksTest, SecondShotAroundSlideJointsOnly)
{
    const auto map = [](CutEdit::Transition transition) {
        CutEdit cut;
        cut.id = Uuid::make();
        cut.start = 2;
        cut.end = 3;
        cut.transition = transition;
        cut.transitionLength = 0.6;
        const std::vector<CutEdit> cuts{cut};
        return TimeMap(6, {}, {}, std::nullopt, cuts, {});
    };
    for (const auto transition : {CutEdit::Transition::slide, CutEdit::Transition::appSwitch}) {
        const auto segments = Composition::secondShotSegments(map(transition));
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[0], (TrackSegment{1.7, 0.3, 3, 0.05}));
        EXPECT_EQ(segments[1], (TrackSegment{2, 0.3, 1.95, 0.05}));
    }
    EXPECT_TRUE(Composition::secondShotSegments(map(CutEdit::Transition::glide)).empty());
    EXPECT_TRUE(Composition::secondShotSegments(map(CutEdit::Transition::continuous)).empty());
}

} // namespace
} // namespace qc::media
