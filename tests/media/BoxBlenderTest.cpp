#include "image/CpuImageOps.h"
#include "media/export/BoxBlender.h"
#include "media/frames/PictureScalers.h"
#include "media/support/DrawnSamples.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qc::media {
namespace {

using movie::FramePtr;
using render::Image;
using render::PixelBox;

constexpr int width = 320;
constexpr int height = 240;

// A frame whose every sample differs sharply from its neighbours, so that a chroma sample read
// one place off or a filter short of its neighbours shows at once.
FramePtr noisyFrame(AVPixelFormat format)
{
    FramePtr f = test::blankFrame(format, width, height);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    unsigned seed = 12345;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
        const int h = p ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                f->data[p][y * f->linesize[p] + x] = static_cast<std::uint8_t>(p ? 40 + (seed >> 16) % 176 : 16 + (seed >> 16) % 220);
            }
    }
    return f;
}

// A pointer-like picture at (x, y): opaque, with a half-transparent rim and a faint shadow on two
// sides (transparent pixels between), premultiplied.
Image pointerAt(int x, int y, int w, int h, std::uint8_t shade)
{
    Image image = Image::allocate({x, y, w, h});
    for (int j = 0; j < h; ++j) {
        std::uint8_t* row = image.mutableRow(y + j);
        for (int i = 0; i < w; ++i) {
            // Hard on the left and top, soft on the right and bottom.
            const int edge = std::min(w - 1 - i, h - 1 - j);
            const std::uint8_t a = edge >= 4 ? 255 : edge >= 2 ? 128 : (i + j) % 3 == 0 ? 0 : 20;
            row[i * 4 + 0] = static_cast<std::uint8_t>(shade * a / 255);
            row[i * 4 + 1] = static_cast<std::uint8_t>((255 - shade) * a / 255);
            row[i * 4 + 2] = static_cast<std::uint8_t>(a / 2);
            row[i * 4 + 3] = a;
        }
    }
    return image;
}

// The frame drawn the whole way, the layers over it (joined on one layer first, as the renderer
// joins the ripples and the pointer).
FramePtr drawnWhole(const AVFrame* source, const std::vector<Image>& layers, const render::ImageOps& ops)
{
    return test::drawnWhole(source, [&](const Image& screen) {
        Image layer;
        for (const Image& l : layers)
            layer = layer.empty() ? l : ops.over(l, layer);
        return ops.cropped(ops.over(layer, screen), {0, 0, width, height});
    });
}

struct Case {
    const char* name;
    std::vector<PixelBox> boxes; // bottom first
};

// Pictures laid in by box equal the whole frame drawn and converted, wherever the boxes lie.
TEST(BoxBlenderTest, BoxesDrawLikeTheWholeFrame)
{
    const std::vector<Case> cases = {
        {"even origin", {{100, 76, 40, 30}}},
        {"odd origin", {{101, 77, 41, 31}}},
        {"odd origin near the column step", {{63, 15, 37, 29}}},
        {"left edge", {{0, 101, 33, 30}}},
        {"top edge", {{151, 0, 30, 27}}},
        {"right edge", {{width - 31, 99, 31, 30}}},
        {"bottom edge", {{47, height - 29, 30, 29}}},
        {"top-left corner", {{0, 0, 35, 25}}},
        {"bottom-right corner", {{width - 35, height - 25, 35, 25}}},
        {"partly outside, top left", {{-15, -9, 40, 30}}},
        {"partly outside, bottom right", {{width - 25, height - 13, 40, 30}}},
        {"whole frame", {{-3, -3, width + 6, height + 6}}},
        {"two far apart", {{21, 33, 50, 50}, {231, 171, 30, 30}}},
        {"two overlapping", {{121, 91, 50, 50}, {141, 111, 30, 30}}},
        {"two near, not touching", {{121, 91, 20, 20}, {147, 113, 30, 30}}},
    };
    const render::CpuImageOps ops;
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P}) {
        const FramePtr source = noisyFrame(format);
        ASSERT_TRUE(BoxBlender::fits(source.get()));
        BoxBlender blender;
        for (const Case& c : cases) {
            std::vector<Image> layers;
            for (std::size_t i = 0; i < c.boxes.size(); ++i) {
                const PixelBox& b = c.boxes[i];
                layers.push_back(pointerAt(b.x, b.y, b.width, b.height, static_cast<std::uint8_t>(60 + 120 * i)));
            }
            const FramePtr whole = drawnWhole(source.get(), layers, ops);
            const FramePtr wholeUndrawn = drawnWhole(source.get(), {}, ops);
            const FramePtr boxed = blender.copied(source.get());
            ASSERT_TRUE(boxed);
            ASSERT_TRUE(blender.blend(boxed.get(), layers, ops));
            EXPECT_EQ(test::drawnSampleFaults(source.get(), boxed.get(), whole.get(), wholeUndrawn.get(), layers), "")
                << c.name << " in " << av_get_pix_fmt_name(format);
        }
    }
}

// Frames the box conversions do not give the whole frame's pixels for are left to the whole
// frame's path; the copy to draw on keeps the picture and its colour tags.
TEST(BoxBlenderTest, TakesOnlyFramesItDrawsLikeTheWholeFrame)
{
    const FramePtr plain = noisyFrame(AV_PIX_FMT_YUV420P);
    EXPECT_TRUE(BoxBlender::fits(plain.get()));
    struct Refused {
        const char* name;
        AVPixelFormat format;
        int width, height;
        AVColorSpace matrix;
        AVColorRange range;
    };
    const std::vector<Refused> refused = {
        {"semi-planar", AV_PIX_FMT_NV12, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"10-bit", AV_PIX_FMT_YUV420P10LE, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"alpha", AV_PIX_FMT_YUVA420P, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"quarter-width chroma", AV_PIX_FMT_YUV411P, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"RGB", AV_PIX_FMT_BGRA, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"odd width", AV_PIX_FMT_YUV420P, 321, 240, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"odd height", AV_PIX_FMT_YUV420P, 320, 241, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"BT.601", AV_PIX_FMT_YUV420P, 320, 240, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {"full range", AV_PIX_FMT_YUV420P, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
        {"full-range layout", AV_PIX_FMT_YUVJ420P, 320, 240, AVCOL_SPC_BT709, AVCOL_RANGE_UNSPECIFIED},
    };
    for (const Refused& r : refused) {
        FramePtr f(av_frame_alloc());
        f->format = r.format;
        f->width = r.width;
        f->height = r.height;
        f->colorspace = r.matrix;
        f->color_range = r.range;
        EXPECT_FALSE(BoxBlender::fits(f.get())) << r.name;
    }

    plain->pts = 42;
    BoxBlender blender;
    const FramePtr copy = blender.copied(plain.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pts, 42);
    EXPECT_EQ(copy->colorspace, AVCOL_SPC_BT709);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? height / 2 : height); ++y)
            ASSERT_EQ(std::memcmp(copy->data[p] + y * copy->linesize[p], plain->data[p] + y * plain->linesize[p],
                                  static_cast<std::size_t>(p ? width / 2 : width)), 0);
}

} // namespace
} // namespace qc::media
