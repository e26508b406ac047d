#include "image/CpuImageOps.h"
#include "image/PlaneOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qc::render {
namespace {

struct Case {
    const char* name;
    int width;
    int height;
    Affine move;
};

// A plane resampled into a box of the canvas (as a still canvas's screen is placed) equals the
// same samples as a grey picture through `transformed`, sample for sample, wherever every tap
// lies inside the picture.
TEST(PlanePlacement, APlaneResamplesAsTheSamePictureInGrey)
{
    const std::vector<Case> cases = {
        {"shrunk onto a canvas with padding", 320, 180, Affine::scale(0.84, 0.84).then(Affine::translate(25.6, 14.4))},
        {"shrunk, odd sides", 321, 181, Affine::scale(0.8413, 0.8413).then(Affine::translate(25.37, 14.81))},
        {"enlarged", 101, 67, Affine::scale(2.37, 2.37).then(Affine::translate(-3.25, 7.5))},
        {"unequal scales", 160, 90, Affine::scale(0.5, 1.5).then(Affine::translate(10.5, 3.25))},
        {"whole-pixel move", 64, 48, Affine::translate(5, -3)},
    };
    const CpuImageOps ops;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Samples that change sharply from one to the next, so a tap or weight off shows.
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(c.width) * c.height);
        Image grey = Image::allocate({0, 0, c.width, c.height});
        unsigned seed = 99;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const auto v = static_cast<std::uint8_t>(seed >> 24);
                plane[static_cast<std::size_t>(y) * c.width + x] = v;
                std::uint8_t* p = grey.mutableRow(y) + x * 4;
                p[0] = p[1] = p[2] = p[3] = v;
            }
        // Output pixels whose taps all fall inside: a pixel in from the moved picture's edges.
        const RectF moved = c.move.mapRect({0, 0, double(c.width), double(c.height)});
        const double in = std::max(c.move.a, c.move.d) + 1;
        const PixelBox box{static_cast<int>(std::ceil(moved.x + in)), static_cast<int>(std::ceil(moved.y + in)),
                           static_cast<int>(std::floor(moved.right() - in) - std::ceil(moved.x + in)),
                           static_cast<int>(std::floor(moved.bottom() - in) - std::ceil(moved.y + in))};
        ASSERT_FALSE(box.empty());
        const Image want = ops.transformed(grey, c.move, box);
        ASSERT_EQ(want.box(), box);
        const int stride = box.width + 7;
        std::vector<std::uint8_t> got(static_cast<std::size_t>(stride) * box.height, 0);
        ASSERT_TRUE(planes::resampled({plane.data(), c.width, c.width, c.height},
                                      c.move.then(Affine::translate(-box.x, -box.y)),
                                      {got.data(), stride, box.width, box.height}));
        int faults = 0;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const int w = want.pixel(box.x + x, box.y + y)[0], g = got[static_cast<std::size_t>(y) * stride + x];
                if (w != g && ++faults <= 3)
                    ADD_FAILURE() << "at (" << box.x + x << ", " << box.y + y << "): " << g << " against " << w;
            }
        EXPECT_EQ(faults, 0);
    }
}

} // namespace
} // namespace qc::render
