#include "image/CpuImageOps.h"
#include "media/compositor/VideoComposition.h"
#include "render/renderer/CursorRenderer.h"
#include "render/support/ReferencePicture.h"
#include "render/support/FrameTools.h"
#include "render/webcam/CameraLayout.h"
#include "support/EditableRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace qc::render {
namespace {

using qc::test::cpuOps;
using qc::test::sameFrames;
using qc::test::section;

constexpr int kScreenWidth = 192;
constexpr int kScreenHeight = 108;

// A screen picture in greys and greens, so a webcam over it stands out.
Image screenBehindWebcam()
{
    Image image = Image::allocate({0, 0, kScreenWidth, kScreenHeight});
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < kScreenWidth; ++x) {
            row[x * 4 + 0] = ((x / 16 + y / 16) % 2) ? 120 : 60;
            row[x * 4 + 1] = static_cast<std::uint8_t>(80 + y);
            row[x * 4 + 2] = 60;
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

// A webcam picture whose left half is red and right half blue, with a white "face" left of the
// middle: mirroring and cropping show in which side lands where. `origin` places it off the
// canvas origin, as a decoder's picture may be.
Image webcamPicture(int width = 64, int height = 36, int originX = 0, int originY = 0)
{
    Image image = Image::allocate({originX, originY, width, height});
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.mutableRow(originY + y);
        for (int x = 0; x < width; ++x) {
            const bool face = std::hypot(x - width * 0.4, y - height * 0.45) < height * 0.2;
            const bool left = x < width / 2;
            row[x * 4 + 0] = face ? 255 : left ? 30 : 220;
            row[x * 4 + 1] = face ? 255 : 30;
            row[x * 4 + 2] = face ? 255 : left ? 220 : 30;
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

RendererInputs inputs(CameraSettings camera, std::vector<CameraSection> sections)
{
    RendererInputs in;
    in.videoSize = {kScreenWidth, kScreenHeight};
    in.duration = 20;
    test::editable(in.track).screenWidth = kScreenWidth;
    test::editable(in.track).screenHeight = kScreenHeight;
    in.camera = camera;
    in.cameraSections = std::move(sections);
    return in;
}

std::array<int, 3> rgb(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p[2], p[1], p[0]};
}

void expectNear(const CameraLayout& a, const CameraLayout& b, const char* what)
{
    const double got[] = {a.rect.x, a.rect.y, a.rect.width, a.rect.height, a.crop.x, a.crop.y, a.crop.width, a.crop.height, a.cornerRadius, a.opacity, a.shadow};
    const double want[] = {b.rect.x, b.rect.y, b.rect.width, b.rect.height, b.crop.x, b.crop.y, b.crop.width, b.crop.height, b.cornerRadius, b.opacity, b.shadow};
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << what << ", number " << i;
}

TEST(WebcamFrameTest, CircleBubbleInEachCornerMirroredOrNot)
{
    struct Case {
        const char* name;
        CameraSettings::Corner corner;
        bool mirror;
    };
    const Case cases[] = {
        {"circle-top-left-mirrored", CameraSettings::Corner::topLeft, true},
        {"circle-top-right", CameraSettings::Corner::topRight, false},
        {"circle-bottom-left-mirrored", CameraSettings::Corner::bottomLeft, true},
        {"circle-bottom-right", CameraSettings::Corner::bottomRight, false},
        {"circle-bottom-right-mirrored", CameraSettings::Corner::bottomRight, true},
    };
    const Image screen = screenBehindWebcam();
    const Image webcam = webcamPicture();
    for (const Case& c : cases) {
        CameraSettings camera;
        camera.corner = c.corner;
        camera.mirror = c.mirror;
        camera.size = 0.5;
        const CursorRenderer renderer(inputs(camera, {}), cpuOps());
        const Image frame = renderer.render(screen, 1.0, &webcam, nullptr);
        ASSERT_EQ(frame.box(), (PixelBox{0, 0, kScreenWidth, kScreenHeight})) << c.name;
        test::expectMatchesReference(frame, "webcam", c.name);

        // The bubble is 54 px high with a 3.24 px margin; its square crop is the webcam's middle.
        const CameraLayout l = renderer.cameraLayout(1.0, camera, {64, 36}, {0, 0, kScreenWidth, kScreenHeight});
        const int y = int(l.rect.y + l.rect.height * 0.8);
        const int left = int(l.rect.x + 12), right = int(l.rect.right() - 12);
        // Unmirrored the webcam's left (red) half is on the left; mirrored on the right.
        const auto redSide = c.mirror ? rgb(frame, right, y) : rgb(frame, left, y);
        const auto blueSide = c.mirror ? rgb(frame, left, y) : rgb(frame, right, y);
        EXPECT_GT(blueSide[2], 180) << c.name;
        EXPECT_GT(redSide[0], 180) << c.name;
        // Outside the circle, near the bubble's corner, the screen shows.
        const int cornerX = int(l.rect.x + 1), cornerY = int(l.rect.y + 1);
        EXPECT_EQ(rgb(frame, cornerX, cornerY), rgb(renderer.render(screen, 1.0, nullptr, nullptr), cornerX, cornerY)) << c.name;
    }
}

// Bubbles drawn one after another on one thread, each moved, grown, rounded, faded or shadowed
// differently from the one before (or not at all), come out as each drawn alone on a thread
// of its own.
TEST(WebcamFrameTest, EachBubbleInARowIsDrawnAsOnItsOwn)
{
    const Image screen = screenBehindWebcam();
    const Image webcam = webcamPicture();
    const PixelBox frame{0, 0, kScreenWidth, kScreenHeight};
    const CameraLayout first{{120, 50, 50, 50}, {14, 0, 36, 36}, 25, 1, 0.8};
    const auto with = [&](auto change) {
        CameraLayout l = first;
        change(l);
        return l;
    };
    const CameraLayout layouts[] = {
        first,
        first,
        with([](CameraLayout& l) { l.rect.x = 100.5; }),
        with([](CameraLayout& l) { l.rect.y = 30; }),
        with([](CameraLayout& l) { l.rect.width = l.rect.height = 60; }),
        with([](CameraLayout& l) { l.cornerRadius = 8; }),
        with([](CameraLayout& l) { l.opacity = 0.5; }),
        with([](CameraLayout& l) { l.shadow = 0; }),
        with([](CameraLayout& l) { l.shadow = 0.3; }),
        with([](CameraLayout& l) { l.cornerRadius = 0; l.rect = {100, 40, 50, 50}; }),
        first,
    };
    const auto ops = cpuOps();
    int i = 0;
    for (const CameraLayout& l : layouts) {
        const Image inRow = compositeCamera(*ops, webcam, screen, l, frame, false);
        Image alone;
        std::thread([&] { alone = compositeCamera(*ops, webcam, screen, l, frame, false); }).join();
        EXPECT_TRUE(sameFrames(inRow, alone)) << "bubble " << i;
        ++i;
    }
}

TEST(WebcamFrameTest, FullscreenHiddenSplitAndOddWebcams)
{
    const Image screen = screenBehindWebcam();
    const Image webcam = webcamPicture();
    CameraSettings camera;
    camera.mirror = false;

    const CursorRenderer full(inputs(camera, {section(0, CameraSection::Mode::fullscreen)}), cpuOps());
    test::expectMatchesReference(full.render(screen, 1.0, &webcam, nullptr), "webcam", "fullscreen");

    // Hidden draws nothing: the frame is the frame without a webcam.
    const CursorRenderer hidden(inputs(camera, {section(0, CameraSection::Mode::hidden)}), cpuOps());
    EXPECT_TRUE(sameFrames(hidden.render(screen, 1.0, &webcam, nullptr), hidden.render(screen, 1.0, nullptr, nullptr)));

    // The split strip takes the bottom half; the screen is framed in the top half.
    camera.splitShare = 0.5;
    const CursorRenderer split(inputs(camera, {section(0, CameraSection::Mode::split)}), cpuOps());
    const Image splitFrame = split.render(screen, 1.0, &webcam, nullptr);
    test::expectMatchesReference(splitFrame, "webcam", "split-share");
    for (int x = 0; x < kScreenWidth; x += 7)
        EXPECT_EQ(splitFrame.pixel(x, kScreenHeight - 1)[3], 255) << "the strip is filled with the webcam at column " << x;

    // A 4:3 webcam whose picture does not start at the origin is placed by its own size.
    camera.splitShare = 0.5;
    const CursorRenderer fourThree(inputs(camera, {}), cpuOps());
    const Image odd = webcamPicture(48, 36, 7, 3);
    test::expectMatchesReference(fourThree.render(screen, 1.0, &odd, nullptr), "webcam", "four-by-three");
    EXPECT_TRUE(sameFrames(fourThree.render(screen, 1.0, &odd, nullptr),
                           fourThree.render(screen, 1.0, &(static_cast<const Image&>(webcamPicture(48, 36))), nullptr)));
}

TEST(WebcamFrameTest, SectionChangesEaseCutsAreInstantAndFootageFades)
{
    CameraSettings camera;
    const RectF frame{0, 0, kScreenWidth, kScreenHeight};
    const PixelSize size{64, 36};
    const auto bubble = CameraPlacement::picture(camera, size, frame);
    const auto fullscreen = CameraPlacement::fullscreen(camera, size, frame);

    // A change at 10 s followed by the next section 0.2 s later takes 0.2 s: at 10.1 s it is
    // half-way (the ease is 0.5 at the middle).
    const CursorRenderer renderer(inputs(camera, {section(0, CameraSection::Mode::picture), section(10, CameraSection::Mode::fullscreen),
                                                  section(10.2, CameraSection::Mode::picture, true)}),
                                  cpuOps());
    EXPECT_EQ(renderer.cameraLayout(9.99, camera, size, frame), bubble);
    expectNear(renderer.cameraLayout(10.1, camera, size, frame), bubble.mixed(fullscreen, 0.5), "half-way");
    EXPECT_EQ(renderer.cameraLayout(10.2, camera, size, frame), bubble) << "a cut section applies at once";
    test::expectMatchesReference(renderer.render(screenBehindWebcam(), 10.1, &static_cast<const Image&>(webcamPicture()), nullptr), "webcam",
                                 "change-half-way");

    // Footage from 2 s: hidden before it, eased in over 0.45 s (f = 0.222 at 2.1 s).
    RendererInputs in = inputs(camera, {});
    in.cameraFootage = TimeMap::Range{2, 30};
    const CursorRenderer footage(std::move(in), cpuOps());
    const auto hiddenLayout = CameraPlacement::hidden(camera, size, frame);
    EXPECT_EQ(footage.cameraLayout(1.9, camera, size, frame), hiddenLayout);
    const double f = 0.1 / 0.45;
    expectNear(footage.cameraLayout(2.1, camera, size, frame), hiddenLayout.mixed(bubble, 4 * f * f * f), "fading in");
    EXPECT_EQ(footage.cameraLayout(15, camera, size, frame), bubble) << "the far end is opened to the end of the video";

    // Sections whose times are not numbers or are huge keep the others.
    const CursorRenderer odd(inputs(camera, {section(std::nan(""), CameraSection::Mode::fullscreen), section(1e300, CameraSection::Mode::hidden),
                                             section(0, CameraSection::Mode::picture)}),
                             cpuOps());
    EXPECT_EQ(odd.cameraSections().size(), 2u);
    EXPECT_EQ(odd.cameraLayout(5, camera, size, frame), bubble);
}

} // namespace
} // namespace qc::render

namespace qc::render {
namespace {

// The composition's tracks reach the renderer in a fixed order, the webcam never mistaken for
// the second shot; a frame whose webcam track has no picture is drawn without it.
TEST(WebcamFrameTest, CompositionTrackIdsAndMissingWebcamPictures)
{
    CameraSettings camera;
    auto renderer = std::make_shared<const CursorRenderer>(inputs(camera, {}), cpuOps());
    media::Composition composition;
    composition.duration = 3;
    composition.screen = {media::Composition::kScreenTrackId, "screen.mov", {{0, 3, 0, 3}}};
    auto plain = makeComposition(renderer, composition);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->instruction.requiredSourceTrackIDs, (std::vector<int>{1}));

    composition.secondShot = media::VideoTrack{media::Composition::kSecondShotTrackId, "screen.mov", {{1, 0.3, 2, 0.05}}};
    auto shotOnly = makeComposition(renderer, composition);
    ASSERT_TRUE(shotOnly);
    EXPECT_EQ(shotOnly->instruction.requiredSourceTrackIDs, (std::vector<int>{1, 7001}));
    EXPECT_FALSE(shotOnly->instruction.cameraTrackID);

    composition.camera = media::VideoTrack{2, "camera.mov", {{0, 3, 0, 3}}};
    auto all = makeComposition(renderer, composition);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->instruction.requiredSourceTrackIDs, (std::vector<int>{1, 2, 7001}));

    const Image screen = screenBehindWebcam(), webcam = webcamPicture();
    const auto withWebcam = renderFrame(*all, {1.0, &screen, &webcam, nullptr});
    const auto without = renderFrame(*all, {1.0, &screen, nullptr, nullptr});
    ASSERT_TRUE(withWebcam && without);
    EXPECT_FALSE(sameFrames(*withWebcam, *without));
    EXPECT_TRUE(sameFrames(*without, renderer->render(screen, 1.0, std::nullopt)));
}

} // namespace
} // namespace qc::render
