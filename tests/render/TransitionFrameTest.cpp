#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "render/support/ReferencePicture.h"
#include "render/support/FrameTools.h"
#include "support/EditableRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace qc::render {
namespace {

using qc::test::cpuOps;
using qc::test::sameFrames;

constexpr int kShotWidth = 192;
constexpr int kShotHeight = 108;

// Two shots told apart by colour: the screen in warm checks, the other side of the cut in cool
// stripes.
Image shot(bool warm)
{
    Image image = Image::allocate({0, 0, kShotWidth, kShotHeight});
    for (int y = 0; y < kShotHeight; ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < kShotWidth; ++x) {
            const bool mark = warm ? ((x / 24 + y / 24) % 2) != 0 : (x / 12) % 2 != 0;
            row[x * 4 + 0] = warm ? 40 : (mark ? 240 : 160);
            row[x * 4 + 1] = static_cast<std::uint8_t>(warm ? (mark ? 140 : 90) : 120);
            row[x * 4 + 2] = warm ? (mark ? 250 : 200) : 30;
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

// A 6 s take with one cut from 2 s to 3 s of the recording, shown with `transition` over 0.6 s
// centred on output second 2.
RendererInputs inputs(CutEdit::Transition transition, bool motionBlur, CutEdit::Direction direction = CutEdit::Direction::automatic)
{
    RendererInputs in;
    in.videoSize = {kShotWidth, kShotHeight};
    in.duration = 6;
    test::editable(in.track).screenWidth = kShotWidth;
    test::editable(in.track).screenHeight = kShotHeight;
    in.settings.motionBlur = motionBlur;
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 2;
    cut.end = 3;
    cut.transition = transition;
    cut.transitionLength = 0.6;
    cut.direction = direction;
    const std::vector<CutEdit> cuts{cut};
    in.timeMap = TimeMap(6, {}, {}, std::nullopt, cuts, {});
    in.canvas.background = CanvasSettings::Background::gradient;
    return in;
}

// Whether a pixel is of the warm shot (red above blue) or the cool one.
bool warmAt(const Image& frame, int x, int y)
{
    const std::uint8_t* p = frame.pixel(x, y);
    return p[2] > p[0];
}

TEST(TransitionFrameTest, SlideAndAppSwitchAtAQuarterHalfAndThreeQuarters)
{
    const Image screen = shot(true), other = shot(false);
    for (const auto transition : {CutEdit::Transition::slide, CutEdit::Transition::appSwitch}) {
        const CursorRenderer renderer(inputs(transition, false), cpuOps());
        for (const double p : {0.25, 0.5, 0.75}) {
            const double t = 2 - 0.3 + p * 0.6;
            // Before the cut the screen track shows the outgoing side, after it the incoming one.
            const Image& track = t < 2 ? screen : other;
            const Image& second = t < 2 ? other : screen;
            const Image frame = renderer.render(track, t, nullptr, &second);
            ASSERT_EQ(frame.box(), (PixelBox{0, 0, kShotWidth, kShotHeight}));
            const std::string name = std::string(transition == CutEdit::Transition::slide ? "slide" : "app-switch") + "-" +
                                     std::to_string(int(p * 100));
            test::expectMatchesReference(frame, "transitions", name);
        }
    }
}

TEST(TransitionFrameTest, SlideMovesTheShotsByTheEasedTravel)
{
    const CursorRenderer renderer(inputs(CutEdit::Transition::slide, false), cpuOps());
    const Image screen = shot(true), other = shot(false);
    // Half-way: view = ease((0.5 − 0.12) / 0.88); the outgoing shot has left by that share of
    // 1.04 widths, the incoming one follows right behind it (the pointer stays still, so the
    // shots go towards negative x).
    const double u = (0.5 - 0.12) / 0.88;
    const double view = u < 0.5 ? 4 * u * u * u : 1 - std::pow(2 - 2 * u, 3) / 2;
    const int edge = int(std::lround(kShotWidth - 1.04 * kShotWidth * view));
    const Image frame = renderer.render(other, 2.0, nullptr, &screen);
    EXPECT_TRUE(warmAt(frame, edge - 2, 50));
    EXPECT_FALSE(warmAt(frame, std::min(edge + int(0.04 * kShotWidth) + 2, kShotWidth - 1), 50));

    // Outside the window, or without the other shot, the frame is the plain one.
    EXPECT_TRUE(sameFrames(renderer.render(screen, 1.7, nullptr, &other), renderer.render(screen, 1.7, std::nullopt)));
    EXPECT_TRUE(sameFrames(renderer.render(screen, 1.9, nullptr, nullptr), renderer.render(screen, 1.9, std::nullopt)));
    EXPECT_FALSE(sameFrames(renderer.render(screen, 1.9, nullptr, &other), renderer.render(screen, 1.9, std::nullopt)));

    // Motion blur smears the moving shots, and only while they move.
    const CursorRenderer blurred(inputs(CutEdit::Transition::slide, true), cpuOps());
    EXPECT_FALSE(sameFrames(blurred.render(other, 2.0, nullptr, &screen), frame));
    EXPECT_TRUE(sameFrames(blurred.render(screen, 1.72, nullptr, &other), renderer.render(screen, 1.72, nullptr, &other)));
}

TEST(TransitionFrameTest, AppSwitchCardsShrinkInTheMiddleAndTravelTheChosenWay)
{
    const Image screen = shot(true), other = shot(false);
    const CursorRenderer up(inputs(CutEdit::Transition::appSwitch, false, CutEdit::Direction::up), cpuOps());
    // At the middle the cards are at 0.6 of the frame with the backdrop around them: the corners
    // show the background, not a shot.
    const Image middle = up.render(other, 2.0, nullptr, &screen);
    const std::uint8_t* corner = middle.pixel(1, 1);
    EXPECT_FALSE(warmAt(middle, 1, 1) && corner[1] == 90) << "a corner shows the backdrop";
    // Moving up, the new shot comes from above: late in the switch the top of the frame is the
    // incoming (cool) card while the bottom still shows the old one leaving downwards.
    const Image late = up.render(other, 2.0 + 0.3 * 0.5, nullptr, &screen);
    EXPECT_FALSE(warmAt(late, kShotWidth / 2, 20));
    test::expectMatchesReference(late, "transitions", "app-switch-up-75");
    // A pointer record without the screen's size: corners and shadow as for one point a pixel,
    // not a shadow as wide as thousands of frames.
    RendererInputs unmeasured = inputs(CutEdit::Transition::appSwitch, false, CutEdit::Direction::up);
    test::editable(unmeasured.track).screenWidth = 0;
    const CursorRenderer noSize(std::move(unmeasured), cpuOps());
    EXPECT_TRUE(sameFrames(noSize.render(other, 2.15, nullptr, &screen), late));
    // Motion blur in the app switch.
    const CursorRenderer blurred(inputs(CutEdit::Transition::appSwitch, true, CutEdit::Direction::up), cpuOps());
    test::expectMatchesReference(blurred.render(other, 2.0 + 0.3 * 0.5, nullptr, &screen), "transitions", "app-switch-up-75-blurred");
}

} // namespace
} // namespace qc::render
