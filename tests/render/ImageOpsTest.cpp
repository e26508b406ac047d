#include "image/CpuImageOps.h"
#include "render/support/FrameTools.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace qc::render {
namespace {

using qc::test::cpuOps;

using Px = std::array<int, 4>; // b, g, r, a as stored (premultiplied)

Px pxAt(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

long long alphaSum(const Image& image)
{
    long long sum = 0;
    for (int y = image.box().y; y < image.box().bottom(); ++y)
        for (int x = image.box().x; x < image.box().right(); ++x)
            sum += image.pixel(x, y)[3];
    return sum;
}

void expectNear(const Px& seen, const Px& expected, int tolerance = 1)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(seen[c], expected[c], tolerance) << "component " << c;
}

TEST(ImageOpsTest, CompositingOfPremultipliedPictures)
{
    const Image red = cpuOps()->solid({0, 0, 4, 4}, {1, 0, 0, 1});
    const Image halfBlue = cpuOps()->solid({2, 2, 4, 4}, {0, 0, 1, 0.5f});
    const Image mask = cpuOps()->solid({0, 0, 8, 8}, {1, 1, 1, 0.25f});

    const Image over = cpuOps()->over(halfBlue, red);
    EXPECT_EQ(over.box(), (PixelBox{0, 0, 6, 6}));
    expectNear(pxAt(over, 0, 0), {0, 0, 255, 255});
    expectNear(pxAt(over, 3, 3), {128, 0, 127, 255}); // half blue over red
    expectNear(pxAt(over, 5, 5), {128, 0, 0, 128});   // half blue over nothing
    expectNear(pxAt(over, 5, 0), {0, 0, 0, 0});

    expectNear(pxAt(cpuOps()->add(halfBlue, red), 3, 3), {128, 0, 255, 255});
    // Multiply: blue × red is black where both are, plus what each keeps of itself.
    expectNear(pxAt(cpuOps()->multiply(halfBlue, red), 3, 3), {0, 0, 127, 255});
    expectNear(pxAt(cpuOps()->sourceOut(red, mask), 1, 1), {0, 0, 191, 191});
    expectNear(pxAt(cpuOps()->blendWithMask(halfBlue, red, mask), 3, 3), {32, 0, 191, 223});
    expectNear(pxAt(cpuOps()->blendWithMask(halfBlue, red, mask), 1, 1), {0, 0, 255, 255});

    ColorMatrix swap; // red into green, alpha halved
    swap.r[0] = 0;
    swap.g[0] = 1;
    swap.g[1] = 0;
    swap.a[3] = 0.5f;
    expectNear(pxAt(cpuOps()->colorMatrix(red, swap), 0, 0), {0, 128, 0, 128});
}

TEST(ImageOpsTest, GeometryResamplesOnceAndKeepsWhatIsSeen)
{
    // A 2 × 2 picture: white on the left column, black on the right.
    Image small = Image::allocate({0, 0, 2, 2});
    for (int y = 0; y < 2; ++y) {
        std::uint8_t* row = small.mutableRow(y);
        const std::uint8_t pixels[8] = {255, 255, 255, 255, 0, 0, 0, 255};
        std::memcpy(row, pixels, 8);
    }
    // Scale by 4 then move by (10, 0): one resample into the chained transform.
    const Affine chain = Affine::scale(4, 4).then(Affine::translate(10, 0));
    const Image big = cpuOps()->transformed(small, chain, {0, 0, 100, 100});
    EXPECT_EQ(big.box(), (PixelBox{10, 0, 8, 8}));
    // Opaque inside, white fading into black across the middle, soft at the outer edges.
    for (int x = 12; x < 16; ++x)
        EXPECT_EQ(pxAt(big, x, 4)[3], 255) << x;
    EXPECT_GT(pxAt(big, 12, 4)[0], 200);
    EXPECT_LT(pxAt(big, 15, 4)[0], 55);
    EXPECT_GT(pxAt(big, 13, 4)[0], pxAt(big, 14, 4)[0]);
    EXPECT_LT(pxAt(big, 10, 4)[3], 255);
    EXPECT_LT(pxAt(big, 17, 4)[3], 255);
    // Only the part inside `within` is worked out.
    EXPECT_EQ(cpuOps()->transformed(small, chain, {0, 0, 12, 3}).box(), (PixelBox{10, 0, 2, 3}));
    // A quarter turn maps the white column onto the top row.
    const Affine turn{0, 1, -1, 0, 2, 0};
    const Image turned = cpuOps()->transformed(small, turn, {-10, -10, 20, 20});
    expectNear(pxAt(turned, 0, 0), {255, 255, 255, 255}, 2);
    expectNear(pxAt(turned, 0, 1), {0, 0, 0, 255}, 2);

    const Image cropped = cpuOps()->cropped(big, {12, 2, 3, 3});
    EXPECT_EQ(cropped.box(), (PixelBox{12, 2, 3, 3}));
    EXPECT_EQ(pxAt(cropped, 12, 2), pxAt(big, 12, 2));
    const Image clamped = cpuOps()->clamped(small, {-2, -2, 6, 6});
    expectNear(pxAt(clamped, -2, -2), {255, 255, 255, 255});
    expectNear(pxAt(clamped, 3, 3), {0, 0, 0, 255});
}

TEST(ImageOpsTest, BlursSpreadWithoutLosingCoverage)
{
    const Image square = cpuOps()->solid({20, 20, 10, 10}, {1, 1, 1, 1});
    const Image soft = cpuOps()->gaussian(square, 3);
    EXPECT_EQ(soft.box(), (PixelBox{11, 11, 28, 28}));
    EXPECT_NEAR(static_cast<double>(alphaSum(soft)), static_cast<double>(alphaSum(square)), alphaSum(square) * 0.02);
    EXPECT_GT(pxAt(soft, 25, 25)[3], pxAt(soft, 20, 25)[3]);
    EXPECT_GT(pxAt(soft, 18, 25)[3], 0);

    const Image smeared = cpuOps()->motionBlur(square, 4, 0);
    EXPECT_EQ(smeared.box(), (PixelBox{16, 20, 18, 10}));
    EXPECT_NEAR(static_cast<double>(alphaSum(smeared)), static_cast<double>(alphaSum(square)), alphaSum(square) * 0.02);
    EXPECT_EQ(pxAt(smeared, 25, 16 + 4)[3], 255); // inside, far from the edges
    EXPECT_GT(pxAt(smeared, 17, 25)[3], 0);        // smeared along x...
    EXPECT_EQ(smeared.box().height, 10);         // ...not along y
}

TEST(ImageOpsTest, GeneratorsFollowTheirPointsAndRadii)
{
    const Image linear = cpuOps()->linearGradient({0, 0, 100, 1}, {0, 0}, {0, 0, 0, 1}, {100, 0}, {1, 1, 1, 1});
    EXPECT_NEAR(pxAt(linear, 0, 0)[0], 1, 2);
    EXPECT_NEAR(pxAt(linear, 50, 0)[0], 129, 2);
    EXPECT_NEAR(pxAt(linear, 99, 0)[0], 254, 2);
    const Image radial = cpuOps()->radialGradient({0, 0, 100, 100}, {50, 50}, 10, {1, 1, 1, 1}, 30, {1, 1, 1, 0});
    EXPECT_EQ(pxAt(radial, 50, 50)[3], 255);
    EXPECT_NEAR(pxAt(radial, 70, 50)[3], 121, 2); // (20.5 − 10) / 20 of the way out
    EXPECT_EQ(pxAt(radial, 95, 50)[3], 0);
    const Image rounded = cpuOps()->roundedRectangle({10, 10, 40, 20}, 8, {1, 1, 1, 1});
    EXPECT_EQ(rounded.box(), (PixelBox{10, 10, 40, 20}));
    EXPECT_EQ(pxAt(rounded, 10, 10)[3], 0);   // the cut-off corner
    EXPECT_EQ(pxAt(rounded, 30, 10)[3], 255); // the straight top edge
    EXPECT_EQ(pxAt(rounded, 12, 20)[3], 255);
}

} // namespace
} // namespace qc::render
