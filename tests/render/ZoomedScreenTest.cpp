#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "support/EditableRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace qc::render {
namespace {
namespace zoomedscreen {

using Style = ZoomSegment::EdgeStyle;

constexpr int kWidth = 192;
constexpr int kHeight = 108;

// Every pixel different from its neighbours, so that any other resample or step shows.
Image screenPicture()
{
    Image image = Image::allocate({0, 0, kWidth, kHeight});
    std::uint32_t state = 4242;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 4; ++x) {
            state = state * 1664525u + 1013904223u;
            image.mutableRow(y)[x] = (x % 4 == 3) ? 255 : static_cast<std::uint8_t>(state >> 24);
        }
    return image;
}

ZoomSegment zoom(double scale, double fx, double fy, Style edges)
{
    ZoomSegment z;
    z.start = 1;
    z.end = 5;
    z.scale = scale;
    z.followCursor = false;
    z.focusX = fx;
    z.focusY = fy;
    z.edges = edges;
    return z;
}

RendererInputs inputs(std::vector<ZoomSegment> zooms, bool motionBlur)
{
    RendererInputs in;
    in.videoSize = {double(kWidth), double(kHeight)};
    in.duration = 6;
    test::editable(in.track).screenWidth = kWidth;
    test::editable(in.track).screenHeight = kHeight;
    in.settings.motionBlur = motionBlur;
    in.zooms = std::move(zooms);
    return in;
}

bool samePixels(const Image& a, const Image& b)
{
    if (a.box() != b.box())
        return false;
    for (int y = a.box().y; y < a.box().bottom(); ++y)
        if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.box().width) * 4) != 0)
            return false;
    return true;
}

// Where the renderer says a frame is the zoomed screen alone, the frame it draws is exactly the
// screen resampled through the view it gives, its edge pixels repeated, then each smear step:
// gliding in and out (with and without motion blur), fully in, on a corner where the view runs
// past the screen's edges, and with the edge styles whose fill is then not seen. Where a fill,
// a canvas or no zoom is drawn, it says nothing.
TEST(ZoomedScreenTest, TheGivenStepsDrawTheRenderersFrame)
{
    struct Case {
        std::string name;
        RendererInputs in;
        double t;
        bool zoomed;
        bool smeared;
    };
    RendererInputs onCanvas = inputs({zoom(2, 0.5, 0.5, Style::stop)}, true);
    onCanvas.canvas.padding = 0.08;
    const std::vector<Case> cases{
        {"gliding in, blurred", inputs({zoom(2, 0.3, 0.6, Style::stop)}, true), 1.4, true, true},
        {"gliding out, blurred", inputs({zoom(2.5, 0.7, 0.4, Style::stop)}, true), 4.8, true, true},
        {"gliding in, sharp", inputs({zoom(2, 0.3, 0.6, Style::stop)}, false), 1.4, true, false},
        {"fully in", inputs({zoom(2, 0.3, 0.6, Style::stop)}, true), 3, true, false},
        {"on a corner, edges repeated", inputs({zoom(2, 0, 0, Style::stop)}, true), 1.5, true, true},
        {"backdrop, in the middle", inputs({zoom(2, 0.5, 0.5, Style::backdrop)}, true), 3, true, false},
        {"mirror, in the middle", inputs({zoom(2, 0.5, 0.5, Style::mirror)}, true), 3, true, false},
        {"mirror on a corner", inputs({zoom(2, 0, 0, Style::mirror)}, true), 3, false, false},
        {"backdrop on a corner", inputs({zoom(2, 0, 0, Style::backdrop)}, true), 3, false, false},
        {"before the zoom", inputs({}, true), 3, false, false},
        {"on a canvas", onCanvas, 3, false, false},
    };
    const auto ops = std::make_shared<const CpuImageOps>();
    const Image screen = screenPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CursorRenderer renderer(c.in, ops);
        const auto zoomed = renderer.zoomedScreenAt(c.t);
        ASSERT_EQ(zoomed.has_value(), c.zoomed);
        if (!zoomed)
            continue;
        EXPECT_EQ(!zoomed->smear.empty(), c.smeared);
        const PixelBox canvas{0, 0, kWidth, kHeight};
        Image drawn = ops->transformed(ops->clamped(screen, {-4 * kWidth, -4 * kHeight, 9 * kWidth, 9 * kHeight}), zoomed->view, canvas);
        for (std::size_t i = 0; i < zoomed->smear.size(); ++i)
            drawn = ops->averagedWithMoved(drawn, zoomed->smear[i], canvas, static_cast<int>(i));
        EXPECT_TRUE(samePixels(drawn, renderer.render(screen, c.t)));
    }
}

} // namespace zoomedscreen
} // namespace
} // namespace qc::render
