/*
 * Checks where a pointer motion places the pointer, with no inputs and with a cut in the
 * recording. Output times pass through the time map before the path is read, while source times
 * read the path directly.
 */
#include "pointer/motion/PointerMotion.h"

#include <gtest/gtest.h>

namespace qc::pointer {
namespace {

// The position encodes the time: x is a tenth of the recording second, so a wrong time shows up
// directly as a wrong x.
CursorTrack lineTrack()
{
    CursorTrack track;
    track.screenWidth = 1000;
    track.screenHeight = 800;
    // Left to right across the screen over ten seconds.
    for (int i = 0; i <= 100; ++i)
        track.samples.push_back({i * 0.1, i * 0.01, 0.5, 0});
    return track;
}

TEST(PointerMotion, WithoutInputsRestsInTheMiddle)
{
    const PointerMotion motion;
    EXPECT_DOUBLE_EQ(motion.atOutput(3).x, 0.5);
    EXPECT_DOUBLE_EQ(motion.atOutput(3).y, 0.5);
    EXPECT_FALSE(motion.caret(3));
}

TEST(PointerMotion, OutputTimeReadsThroughTheCut)
{
    const CursorTrack track = lineTrack();
    CutEdit cut;
    cut.start = 2;
    cut.end = 6;
    const std::vector<CutEdit> cuts{cut};
    const std::optional<TimeMap> map = TimeMap(10, {}, {}, std::nullopt, cuts, {});
    const std::vector<ZoomSegment> zooms;
    const std::optional<std::vector<CursorKeyframe>> keyframes;

    PointerMotion::Inputs in;
    in.track = std::make_shared<const CursorTrack>(track);
    // With smoothing off the path should stay within 0.01 of the recorded line, which lets the
    // expected positions be read straight from it.
    in.settings.smoothing = SmoothingPreset::off;
    in.zooms = &zooms;
    in.timeMap = &map;
    in.keyframes = &keyframes;
    in.duration = 10;
    const PointerMotion motion(in);

    // Output second 3 is recording second 7, past the cut.
    EXPECT_NEAR(motion.toSource(3), 7, 1e-9);
    EXPECT_NEAR(motion.atOutput(3).x, 0.7, 0.01);
    EXPECT_NEAR(motion.atSource(1).x, 0.1, 0.01);
}

} // namespace
} // namespace qc::pointer
