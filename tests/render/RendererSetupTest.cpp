/*
 * Builds renderers from small hand-made inputs and checks what their constructors derive, without
 * drawing a frame. Each test starts from the same plain ten-second recording, changes the settings
 * it is about, constructs a renderer and compares the result, either through public getters or
 * through a probe for values the class keeps to itself. Several tests go on changing one input
 * object between constructions, so the order of their statements matters: a later renderer also
 * sees the earlier changes.
 */
#include "support/CursorRendererProbe.h"
#include "image/CpuImageOps.h"
#include "render/support/FrameTools.h"
#include "render/renderer/CursorRenderer.h"
#include "support/EditableRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc::render {
namespace {

using qc::test::cpuOps;
using qc::test::section;

RendererInputs basics()
{
    RendererInputs in;
    in.videoSize = {320, 180};
    in.duration = 10;
    in.canvas.frameRate = 30;
    return in;
}

// Times are in seconds of the recording. Each hide gets an id of its own.
CursorHide hide(double start, double end)
{
    CursorHide h;
    h.id = Uuid::make();
    h.start = start;
    h.end = end;
    return h;
}

TEST(RendererSetupTest, FrameRatesOutsideTheFiveKnownOnesBecome24)
{
    // 48, 0 and 120 show that an unknown rate falls back to 24 rather than to the nearest known
    // one. The 0 also matters because the frame duration is one over the rate.
    for (const auto& [asked, used] : std::vector<std::pair<int, int>>{
             {24, 24}, {25, 25}, {30, 30}, {50, 50}, {60, 60}, {48, 24}, {0, 24}, {120, 24}}) {
        RendererInputs in = basics();
        in.canvas.frameRate = asked;
        const CursorRenderer r(in, cpuOps());
        EXPECT_EQ(r.frameRate(), used) << asked;
        EXPECT_DOUBLE_EQ(r.frameDuration(), 1.0 / used);
    }
}

TEST(RendererSetupTest, HidesMergeOnTheOutputClockAndRunPastNearbyEnds)
{
    RendererInputs in = basics();
    // Given out of order on purpose, as the result must be sorted. The 0.005 s gap between 6 and
    // 6.005 is closed, while the 0.02 s gap between 7 and 7.02 stays. A start at 0.3 s moves to
    // -1, and an end at 9.7 s moves to 11, one second beyond the 10 s video.
    in.cursorHides = {hide(5, 6), hide(0.3, 2), hide(6.005, 7), hide(7.02, 8), hide(9, 9.7)};
    const CursorRenderer r(in, cpuOps());
    using Span = CursorRenderer::Span;
    EXPECT_EQ(r.hides(), (std::vector<Span>{{-1, 2}, {5, 7}, {7.02, 8}, {9, 11}}));

    // With a time map the spans are moved onto the output clock first.
    CutEdit cut;
    // The cut takes out 2 s before the hide, so 6 to 7 s of the recording becomes 4 to 5 s of
    // output.
    cut.id = Uuid::make();
    cut.start = 3;
    cut.end = 5;
    in.timeMap = TimeMap(10, {}, {}, std::nullopt, std::vector<CutEdit>{cut}, {});
    in.cursorHides = {hide(6, 7)};
    EXPECT_EQ(CursorRenderer(in, cpuOps()).hides(), (std::vector<Span>{{4, 5}}));
}

TEST(RendererSetupTest, WebcamSplitShareAndFootage)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    RendererInputs in = basics();
    in.camera = CameraSettings{};
    in.camera->splitShare = 0.2;
    in.cameraSections = {section(0, CameraSection::Mode::picture), section(4, CameraSection::Mode::split)};
    // Footage that starts 0.03 s in and lasts to the end of the video counts as covering all of
    // it, so both ends open to infinity.
    in.cameraFootage = TimeMap::Range{0.03, 10};
    const CursorRenderer split(in, cpuOps());
    EXPECT_EQ(CursorRendererProbe::splitShare(split), 0.3);
    // A split section needs the full canvas even when the canvas settings are plain.
    EXPECT_TRUE(CursorRendererProbe::hasBackdrop(split));
    EXPECT_EQ(split.cameraSections().size(), 2u);
    ASSERT_TRUE(split.cameraFootage());
    EXPECT_EQ(*split.cameraFootage(), (CursorRenderer::Span{-inf, inf}));

    // The share is held between 0.3 and 0.65: 0.2 came out as 0.3 above, and 0.8 comes out as
    // 0.65.
    in.camera->splitShare = 0.8;
    EXPECT_EQ(CursorRendererProbe::splitShare(CursorRenderer(in, cpuOps())), 0.65);
    in.cameraSections = {section(0, CameraSection::Mode::fullscreen)};
    in.cameraFootage = TimeMap::Range{2, 8};
    const CursorRenderer noSplit(in, cpuOps());
    // With no split section the share is 0, although the setting still says 0.8.
    EXPECT_EQ(CursorRendererProbe::splitShare(noSplit), 0);
    EXPECT_FALSE(CursorRendererProbe::hasBackdrop(noSplit));
    EXPECT_EQ(*noSplit.cameraFootage(), (CursorRenderer::Span{2, 8}));
    // An empty range gives no footage at all, not a span of zero length.
    in.cameraFootage = TimeMap::Range{5, 5};
    EXPECT_FALSE(CursorRenderer(in, cpuOps()).cameraFootage());
}

TEST(RendererSetupTest, CanvasGeometry)
{
    RendererInputs in = basics();
    const CursorRenderer plain(in, cpuOps());
    EXPECT_EQ(plain.canvasSize(), in.videoSize);
    EXPECT_TRUE(plain.drawsScreenUnchanged());
    EXPECT_FALSE(CursorRendererProbe::hasScreenMask(plain));

    in.canvas.size = CanvasSettings::Size::custom;
    in.canvas.customWidth = 640;
    in.canvas.customHeight = 360;
    // 36 px above and below leave 288 of 360 rows, and 288 / 180 gives the scale 1.6. The width is
    // then 320 × 1.6 = 512, with 64 px on either side.
    in.canvas.padding = 0.1;
    in.canvas.cornerRadius = 1.5; // 0.5 px on a 360-high canvas: too small to round
    const CursorRenderer padded(in, cpuOps());
    EXPECT_EQ(padded.canvasSize(), (PixelSize{640, 360}));
    EXPECT_EQ(padded.outputSize(), padded.canvasSize());
    EXPECT_FALSE(padded.drawsScreenUnchanged());
    EXPECT_FALSE(CursorRendererProbe::hasScreenMask(padded));
    EXPECT_EQ(padded.screenRect(), (RectF{64, 36, 512, 288}));
    EXPECT_DOUBLE_EQ(CursorRendererProbe::placementScale(padded), 1.6);
    // The video's far corner must land on the far corner of the screen rectangle, which checks
    // scale and offset together.
    const PointF corner = CursorRendererProbe::placement(padded).map({320, 180});
    EXPECT_DOUBLE_EQ(corner.x, 64 + 512);
    EXPECT_DOUBLE_EQ(corner.y, 36 + 288);
    // 1.6 comes to about 0.53 px here, just enough for a mask.
    in.canvas.cornerRadius = 1.6;
    EXPECT_TRUE(CursorRendererProbe::hasScreenMask(CursorRenderer(in, cpuOps())));
}

TEST(RendererSetupTest, PressesPairClicksWithReleasesOfTheSameButton)
{
    RendererInputs in = basics();
    // The clicks are out of time order, and the times and presses must come back sorted.
    test::editable(in.track).clicks = {{2, 0.5, 0.5, 0}, {1, 0.5, 0.5, 0}, {3, 0.5, 0.5, 1}};
    test::editable(in.track).releases = std::vector<ClickEvent>{{1.3, 0.5, 0.5, 0}, {3.2, 0.5, 0.5, 0}};
    const CursorRenderer r(in, cpuOps());
    EXPECT_EQ(r.clickTimes(), (std::vector<double>{1, 2, 3}));
    using Press = CursorRenderer::Press;
    // The secondary click at 3 s finds no release of its button and lasts 0.1 s.
    EXPECT_EQ(r.presses(), (std::vector<Press>{{1, 1.3}, {2, 3.2}, {3, 3.1}}));

    // Each click takes the first release of its button at or after it that no earlier click took.
    struct Case {
        const char* name;
        std::vector<ClickEvent> clicks, releases;
        std::vector<Press> presses;
    };
    const auto at = [](double t, std::int64_t button = 0) { return ClickEvent{t, 0.5, 0.5, button}; };
    // In the interleaved case the button 1 click at 1.1 s passes over the release at 1.05 s and
    // takes 1.2 s. The releases at 2.4 and 1.6 s are also listed out of order.
    const std::vector<Case> cases = {
        {"a release before every click is never taken", {at(2), at(4)}, {at(1), at(2.5), at(4.2)}, {{2, 2.5}, {4, 4.2}}},
        {"two clicks before one release: the later click waits for none", {at(1), at(2)}, {at(2.5)}, {{1, 2.5}, {2, 2.1}}},
        {"a release at the click's own time", {at(1), at(1)}, {at(1), at(1.2)}, {{1, 1}, {1, 1.2}}},
        {"buttons interleaved",
         {at(1, 0), at(1.1, 1), at(1.5, 0), at(2, 1)},
         {at(1.05, 1), at(1.2, 1), at(1.3, 0), at(2.4, 1), at(1.6, 0)},
         {{1, 1.3}, {1.1, 1.2}, {1.5, 1.6}, {2, 2.4}}},
        {"no releases recorded", {at(1), at(2, 2)}, {}, {{1, 1.1}, {2, 2.1}}},
    };
    for (const Case& c : cases) {
        RendererInputs each = basics();
        test::editable(each.track).clicks = c.clicks;
        test::editable(each.track).releases = c.releases;
        EXPECT_EQ(CursorRenderer(each, cpuOps()).presses(), c.presses) << c.name;
    }
}

} // namespace
} // namespace qc::render
