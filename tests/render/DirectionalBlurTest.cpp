#include "image/CpuImageOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qc::render {
namespace {

// A sharp edge across x = 50: black left of it, white right of it (opaque throughout).
Image edge(bool vertical)
{
    Image image = Image::allocate({0, 0, 100, 100});
    for (int y = 0; y < 100; ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < 100; ++x) {
            const std::uint8_t v = (vertical ? y : x) >= 50 ? 255 : 0;
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = v;
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

// Smeared along x over 40 pixels, the edge becomes a ramp from 30 to 70 centred where it was;
// smeared across it, it stays sharp; the frame's edges repeat instead of fading to transparent.
TEST(DirectionalBlurTest, SmearsAlongTheAngleOnlyCentredOnThePicture)
{
    const CpuImageOps ops;
    const PixelBox frame{0, 0, 100, 100};
    const Image along = ops.directionalBlur(edge(false), 40, 0, frame);
    ASSERT_EQ(along.box(), frame);
    EXPECT_LE(along.pixel(27, 50)[0], 3);
    EXPECT_NEAR(along.pixel(50, 50)[0], 128, 8);
    EXPECT_NEAR(along.pixel(40, 50)[0], 64, 10);
    EXPECT_GE(along.pixel(73, 50)[0], 252);
    for (const int x : {0, 99})
        EXPECT_EQ(along.pixel(x, 10)[3], 255) << "opaque at the frame's edge";

    // Across the smear nothing changes.
    const Image across = ops.directionalBlur(edge(true), 40, 0, frame);
    EXPECT_LE(across.pixel(50, 48)[0], 2);
    EXPECT_GE(across.pixel(50, 51)[0], 253);

    // Straight down works the same way on a horizontal edge.
    const Image down = ops.directionalBlur(edge(true), 40, std::numbers::pi / 2, frame);
    EXPECT_NEAR(down.pixel(50, 50)[1], 128, 8);

    // No smear: the picture as it is.
    const Image none = ops.directionalBlur(edge(false), 0.5, 0, frame);
    EXPECT_EQ(none.pixel(49, 5)[0], 0);
    EXPECT_EQ(none.pixel(50, 5)[0], 255);
}

} // namespace
} // namespace qc::render
