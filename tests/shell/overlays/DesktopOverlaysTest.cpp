/*
 * Runs the desktop overlays and the input checks against real Qt windows in the test process. What
 * is on screen is judged by counting visible top-level widgets, and callbacks record into local
 * flags that must stay untouched when the program itself makes the change. Cameras are either a
 * name that matches no device or a ManualCamera fed by hand.
 */
#include "shell/overlays/DesktopInputChecks.h"
#include "shell/overlays/DesktopOverlays.h"
#include "captureui/region/RegionPicker.h"

#include "platform/camera/pattern/ManualCamera.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace qc {
namespace {

// Counts every visible window of the process, not just the overlays', so a window left open by an
// earlier step or test would upset the checks for 0.
int visibleTopLevels()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += w->isVisible() ? 1 : 0;
    return count;
}

TEST(DesktopOverlays, ShowsAndHidesEachToolOnTheDesktop)
{
    DesktopOverlays overlays;
    std::optional<QRectF> changed;
    overlays.setRegionHandlers([&](std::optional<QRectF> area) { changed = area; }, [] {});
    overlays.setRegionPickerRatio("r16x9");
    // Text that is no ratio must be tolerated: the picker still has to show and hide below.
    overlays.setRegionPickerRatio("not a ratio");

    overlays.showRegionPicker(QRectF(100, 100, 640, 360));
    EXPECT_TRUE(overlays.regionPickerShowing());
    overlays.hideRegionPicker();
    EXPECT_FALSE(overlays.regionPickerShowing());
    EXPECT_FALSE(changed.has_value()) << "setting the area from the program is not a user's change";

    FrameTarget target;
    target.kind = FrameTarget::Kind::area;
    target.area = QRectF(200, 200, 400, 300);
    overlays.showRecordingFrame(target, false);
    EXPECT_TRUE(test::waitUntil([] { return visibleTopLevels() > 0; })) << "no recording frame came up";
    overlays.hideRecordingFrame();
    EXPECT_TRUE(test::waitUntil([] { return visibleTopLevels() == 0; })) << "the recording frame stayed";

    EXPECT_TRUE(QCoro::waitFor(overlays.countdown(0)));
}

} // namespace
} // namespace qc

namespace qc {
namespace {

TEST(DesktopInputChecks, AMissingCameraShowsNothingAndTheMeterReadsTheDefaultInput)
{
    DesktopInputChecks checks;
    bool closed = false;
    checks.setOnPreviewClosed([&] { closed = true; });
    checks.showCameraPreview({"usb-Nowhere_Cam-video-index0", "Nowhere Cam"}, true);
    ASSERT_TRUE(test::waitUntilQueuedWorkRan());
    // Checked only after the queued work ran, as a count taken straight after the call could be 0
    // merely because a window had yet to open.
    EXPECT_EQ(visibleTopLevels(), 0);
    checks.closeCameraPreview();
    EXPECT_FALSE(closed) << "closing from the program is not the user closing the panel";

    checks.monitorMic(true, std::nullopt, false);
    // The meter fills as the first sound arrives.
    test::waitUntil([&] { return checks.monitor().levels().size() == std::size_t(InputMonitor::kBarCount); });
    // The wait's result is dropped, so this is the check that fails if the bars never fill.
    EXPECT_EQ(checks.monitor().levels().size(), std::size_t(InputMonitor::kBarCount));
    EXPECT_FALSE(checks.cameraBlack());
    checks.monitorMic(false, std::nullopt, false);
}

// During a take the picture check watches the recorder's own stream, and lets it run when the
// preview closes: the stream is the recorder's to stop.
TEST(DesktopInputChecks, TheTakesCameraStreamIsWatchedNotOwned)
{
    DesktopInputChecks checks;
    auto camera = std::make_shared<test::ManualCamera>();
    ASSERT_TRUE(camera->start());
    checks.watchRecorderCamera(camera, true, true);
    double time = 100;
    // A frame each quarter second until the check has seen enough of them, for at most a minute.
    for (int i = 0; i < 240 && !checks.cameraBlack(); ++i) {
        camera->push(test::solidFrame(64, 36, time, 0, 0, 0));
        // Frame times advance half a second for each quarter second waited, so the full 240 rounds
        // take about 60 seconds and cover 120 seconds of stream time.
        time += 0.5;
        test::spinEventLoop(0.25);
    }
    EXPECT_TRUE(checks.cameraBlack()) << "the black picture was seen on the recorder's stream";
    checks.closeCameraPreview();
    EXPECT_TRUE(camera->running());
}

} // namespace
} // namespace qc
