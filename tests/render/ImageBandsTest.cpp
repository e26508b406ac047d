// Large pictures are resampled in bands of rows on several threads and drawn into reused
// buffers; neither may show in the pixels.
#include "image/CpuImageOps.h"
#include "render/support/FrameTools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace qc::render {
namespace {

using qc::test::cpuOps;

// Premultiplied noise: every pixel differs from its neighbours, so a band drawn from the wrong
// rows or columns shows.
Image noise(PixelBox box, std::uint32_t seed)
{
    Image image = Image::allocate(box);
    std::uint32_t state = seed;
    for (int y = box.y; y < box.bottom(); ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < box.width; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint8_t a = static_cast<std::uint8_t>(state >> 24);
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = static_cast<std::uint8_t>(((state >> (8 * c)) & 0xFF) * a / 255);
            row[x * 4 + 3] = a;
        }
    }
    return image;
}

bool samePixels(const Image& a, const Image& b)
{
    if (!(a.box() == b.box()))
        return false;
    for (int y = a.box().y; y < a.box().bottom(); ++y)
        if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.box().width) * 4) != 0)
            return false;
    return true;
}

TEST(ImageBandsTest, AWholeResampleEqualsItsRowsDrawnOneStripAtATime)
{
    // Strips of 16 rows are too small to be split, so they are drawn on the calling thread alone.
    const Image source = noise({3, -5, 700, 420}, 7);
    const Affine turn{0.955336, 0.295520, -0.295520, 0.955336, 120, -60}; // a turn by 0.3, moved
    const struct {
        const char* name;
        Affine transform;
    } cases[] = {
        {"enlarged and moved", Affine::scale(1.37, 1.37).then(Affine::translate(-40.25, 12.5))},
        {"shrunk", Affine::scale(0.61, 0.75).then(Affine::translate(9.5, 3.3))},
        {"turned", turn},
    };
    const PixelBox within{0, 0, 960, 600};
    for (const auto& c : cases) {
        const Image whole = cpuOps()->transformed(source, c.transform, within);
        ASSERT_FALSE(whole.empty()) << c.name;
        const PixelBox& box = whole.box();
        for (int y = box.y; y < box.bottom(); y += 16) {
            const Image strip = cpuOps()->transformed(source, c.transform, {box.x, y, box.width, 16});
            ASSERT_FALSE(strip.empty()) << c.name << " at row " << y;
            for (int r = strip.box().y; r < strip.box().bottom(); ++r)
                ASSERT_EQ(std::memcmp(strip.row(r), whole.row(r) + (strip.box().x - box.x) * 4,
                                      static_cast<std::size_t>(strip.box().width) * 4),
                          0)
                    << c.name << " row " << r;
        }
    }
}

TEST(ImageBandsTest, ReusedBuffersNeverSharePixelsWithLivePictures)
{
    const PixelBox frame{0, 0, 1280, 720}; // large enough to be pooled
    const Image kept = noise(frame, 1);
    const Image keptCopy = noise(frame, 1);
    const std::size_t before = Image::reusedBuffers();
    for (std::uint32_t seed = 2; seed < 6; ++seed) {
        const Image passing = noise(frame, seed);
        const Image again = noise(frame, seed);
        EXPECT_TRUE(samePixels(passing, again));
        EXPECT_NE(passing.row(0), kept.row(0));
        EXPECT_NE(passing.row(0), again.row(0));
    }
    // The frames that came and went were drawn into buffers given back by the earlier ones, and
    // the picture alive all along kept its pixels.
    EXPECT_GE(Image::reusedBuffers(), before + 6);
    EXPECT_NE(kept.row(0), keptCopy.row(0));
    EXPECT_TRUE(samePixels(kept, keptCopy));
}

} // namespace
} // namespace qc::render
