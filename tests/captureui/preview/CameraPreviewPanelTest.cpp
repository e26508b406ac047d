/*
 * Drives CameraPreviewPanel with camera frames pushed by hand and checks both what its window
 * reports and what the screen shows. A picture goes from ManualCamera::push to the panel's window
 * and, in the warning test, also to the InputMonitor that decides when the camera counts as black.
 * Painting, the window manager's answers and settings writes come on later turns of the event
 * loop, so the tests poll with waitFor instead of reading once. panel.window() is null once the
 * panel is closed, so it is fetched again after each show that follows a close.
 */
#include "capture/monitor/InputMonitor.h"
#include "captureui/preview/CameraPreviewPanel.h"
#include "captureui/preview/PreviewWindow.h"
#include "platform/camera/pattern/ManualCamera.h"
#include "platform/camera/pattern/WaitFor.h"
#include "platform/clock/HostClock.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "support/x11/EventsHandled.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSizeGrip>
#include <QThread>
#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace qc {
namespace {

// A picture whose left half is red and right half blue.
camera::CameraFrame redBlue(double time)
{
    // The solid fill is the red half; the loop below repaints columns 160 to 319 and leaves the
    // alpha byte as it was.
    camera::CameraFrame f = test::solidFrame(320, 180, time, 0, 0, 255);
    auto* px = const_cast<std::uint8_t*>(f.data);
    for (int y = 0; y < 180; ++y)
        for (int x = 160; x < 320; ++x) {
            // Rows are stride bytes apart, which need not equal width × 4. Bytes run blue, green,
            // red, so 255 in p[0] is blue.
            std::uint8_t* p = px + y * f.stride + x * 4;
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
    return f;
}

// What the screen shows where the window is.
QImage onScreen(const QWidget& window)
{
    const QRect g = window.geometry();
    // Grabs from the root window, not the widget, so the shot holds what is really displayed
    // there, including anything lying on top. The window has to be on the primary screen.
    return QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
}

// What the screen shows where the window is once `shows` holds for it (at most 30 s): Qt paints
// and the X server draws on later turns, late on a busy machine.
QImage onScreenOnce(const QWidget& window, const std::function<bool(const QImage&)>& shows)
{
    QImage shot;
    // The condition stores each shot as it tests it. If it never holds, the last shot is still
    // returned, so callers test the result again.
    test::waitFor([&] { return shows(shot = onScreen(window)); }, 30);
    return shot;
}

bool exposed(QWidget* window)
{
    // The native handle does not exist until the window has been created, so it is checked before
    // isExposed(). A null window gives false.
    return window && test::waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

void press(QWidget* target, int key)
{
    // Both events go straight to the target, whether or not it has the focus. The release matters:
    // a Qt button clicks when Space is let go, not when it goes down.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
    QCoreApplication::sendEvent(target, &up);
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

// Counts strongly yellow pixels. Pure red fails on green and blue fails on red, so the test
// picture itself adds nothing.
int yellowPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qRed(c) > 200 && qGreen(c) > 160 && qBlue(c) < 80;
        }
    return n;
}

void save(const QImage& image, const std::string& name)
{
    // Falls back to the working directory when QC_BUILD_DIR is not set. A failed save is ignored,
    // since the pictures are no part of the checks.
    const char* build = std::getenv("QC_BUILD_DIR");
    const std::filesystem::path folder = std::filesystem::path(build ? build : ".") / "screenshots";
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / name).string()));
}

TEST(CameraPreviewPanel, FirstPlacedAtTheBottomRightOfTheScreen)
{
    // The 320 × 180 panel keeps 24 from the right and bottom: 1920 - 320 - 24 = 1576 and 1080 -
    // 180 - 24 = 876. In the next case the area's own offset counts: 25 + 919 - 180 - 24 = 740.
    // Without a screen the result is the one a 1280 × 800 screen would give.
    EXPECT_EQ(CameraPreviewPanel::defaultFrame(QRect(0, 0, 1920, 1080)), QRect(1576, 876, 320, 180));
    EXPECT_EQ(CameraPreviewPanel::defaultFrame(QRect(0, 25, 1512, 919)), QRect(1168, 740, 320, 180));
    EXPECT_EQ(CameraPreviewPanel::defaultFrame(std::nullopt), QRect(936, 596, 320, 180));
}

TEST(CameraPreviewPanel, ShowsTheLivePictureMirroredWithTheBlackPictureWarning)
{
    test::TempDir dir;
    SettingsStore store(dir / "settings.json");
    InputMonitor monitor(store);
    CameraPreviewPanel panel(store);
    panel.setMonitor(&monitor);
    auto camera = std::make_shared<test::ManualCamera>();
    monitor.watchCamera(*camera);

    panel.show(camera);
    PreviewWindow* window = panel.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(exposed(window));
    // Nothing is stored in the fresh settings folder, so the default place applies.
    const QRect expected = CameraPreviewPanel::defaultFrame(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_TRUE(test::waitFor([&] { return window->geometry() == expected; }));
    EXPECT_FALSE(window->isActiveWindow()) << "appearing takes no focus";

    // Taken before the bright picture is pushed, so the time measured from it cannot come out
    // shorter than the darkness really lasted.
    const double lastBright = HostClock::now();
    camera->push(redBlue(1.0));
    ASSERT_TRUE(test::waitFor([&] { return window->shownFrameTime() == 1.0; }));
    // Samples halfway down and well inside each half of the 320 wide picture, away from the colour
    // change at x 160.
    const auto mirrored = [](const QImage& shot) { return isBlue(shot.pixel(60, 90)) && isRed(shot.pixel(260, 90)); };
    const auto plain = [](const QImage& shot) { return isRed(shot.pixel(60, 90)) && isBlue(shot.pixel(260, 90)); };
    QImage shot = onScreenOnce(*window, mirrored);
    save(shot, "camera-preview-mirrored.png");
    EXPECT_TRUE(mirrored(shot)) << "mirrored: the right half shows on the left";

    // No new picture is pushed: the one already shown has to be redrawn the other way round.
    panel.setMirrored(false);
    shot = onScreenOnce(*window, plain);
    EXPECT_TRUE(plain(shot));
    // Shows that the yellow counted later comes from the warning and not from the picture.
    EXPECT_EQ(yellowPixels(shot), 0);
    panel.setMirrored(true);

    // Black pictures for more than 1.5 s: the warning fades in over the picture, unflipped.
    double t = 2.0;
    ASSERT_TRUE(test::waitFor([&] {
        // Time stamps have to keep rising, so each black picture gets a later one. The pushes go
        // on until the monitor reports black.
        camera->push(test::solidFrame(320, 180, t += 0.1, 0, 0, 0));
        test::spinEventLoop(0.05);
        return monitor.cameraBlack();
    }));
    // Stamps advance by 0.1 for each 0.05 s spin, so this holds the delay to the host clock and
    // not to the frames' own times.
    EXPECT_GE(HostClock::now() - lastBright, 1.5);
    EXPECT_TRUE(window->bannerShown());
    // Once it has faded in.
    shot = onScreenOnce(*window, [](const QImage& shot) { return yellowPixels(shot) > 20; });
    save(shot, "camera-preview-black.png");
    EXPECT_GT(yellowPixels(shot), 20) << "the warning symbol";
    EXPECT_EQ(window->accessibleDescription().toStdString(),
              "The camera's picture is black Is the lens covered, its shutter closed, or the device asleep?");

    // A single bright picture is enough to end the black state.
    camera->push(redBlue(t += 0.6));
    ASSERT_TRUE(test::waitFor([&] { return !monitor.cameraBlack(); }));
    // Once it has faded out.
    EXPECT_EQ(yellowPixels(onScreenOnce(*window, [](const QImage& shot) { return yellowPixels(shot) == 0; })), 0);
}

TEST(CameraPreviewPanel, KeepsItsPlaceSizeAndShapeAcrossShowsAndLaunches)
{
    test::TempDir dir;
    SettingsStore store(dir / "settings.json");
    auto first = std::make_shared<test::ManualCamera>();
    auto second = std::make_shared<test::ManualCamera>();
    {
        // The block ends this panel's life while the store lives on, so the panel made after it
        // has nothing but the stored frame to go by.
        CameraPreviewPanel panel(store);
        panel.show(first);
        PreviewWindow* window = panel.window();
        ASSERT_TRUE(exposed(window));

        // 16:9 and no smaller than 160 × 90.
        // Each change is let settle (the window and the window manager have handled every
        // request so far), so that the window manager's late answer to one request does not
        // undo the next.
        const auto settled = [&] {
            // Keeps the event loop turning while it waits, so that Qt can go on handling the
            // window's events meanwhile.
            return x11::test::waitUntilHandled(nullptr, std::uint32_t(window->winId()), std::chrono::seconds(60),
                                               [] { test::spinEventLoop(0.01); });
        };
        // The width decides the height: 400 × 9 / 16 = 225.
        window->resize(400, 400);
        ASSERT_TRUE(test::waitFor([&] { return window->size() == QSize(400, 225); }));
        ASSERT_TRUE(settled());
        // Below the minimum on both sides, so the size becomes 160 × 90.
        window->resize(100, 50);
        ASSERT_TRUE(test::waitFor([&] { return window->size() == QSize(160, 90); }));
        ASSERT_TRUE(settled());
        window->resize(480, 270);
        window->move(100, 120);
        ASSERT_TRUE(test::waitFor([&] { return window->geometry() == QRect(100, 120, 480, 270); }));
        ASSERT_TRUE(settled());
        // Checked again after settling, as a late answer from the window manager could have
        // changed the geometry that the wait saw.
        ASSERT_EQ(window->geometry(), QRect(100, 120, 480, 270));

        // Another camera: the same window, where the user put it.
        panel.show(second);
        EXPECT_EQ(panel.window(), window);
        second->push(redBlue(3.0));
        ASSERT_TRUE(test::waitFor([&] { return window->shownFrameTime() == 3.0; }));
        first->push(redBlue(4.0));
        // That nothing arrives cannot be waited for, so a stray picture gets 0.1 s to show up
        // before the time is checked.
        test::spinEventLoop(0.1);
        EXPECT_EQ(window->shownFrameTime(), 3.0) << "the first camera is no longer watched";
        // The frame is written once the moves settle.
        ASSERT_TRUE(test::waitFor([&] {
            // Nothing is stored until the first write, so the optional is tested before it is
            // compared.
            const auto stored = store.value("cameraPanelFrame");
            return stored && *stored == nlohmann::json{{"x", 100}, {"y", 120}, {"width", 480}, {"height", 270}};
        }, 30)) << store.value("cameraPanelFrame").value_or(nlohmann::json()).dump();
    }
    // The next launch puts it back.
    CameraPreviewPanel panel(store);
    panel.show(first);
    ASSERT_TRUE(exposed(panel.window()));
    // The window manager may report the position a moment after the window appears.
    EXPECT_TRUE(test::waitFor([&] { return panel.window()->geometry() == QRect(100, 120, 480, 270); }))
        << panel.window()->geometry().x() << "," << panel.window()->geometry().y() << " "
        << panel.window()->geometry().width() << "x" << panel.window()->geometry().height();
}

TEST(CameraPreviewPanel, TheUserClosesItByButtonOrKeyboard)
{
    test::TempDir dir;
    SettingsStore store(dir / "settings.json");
    CameraPreviewPanel panel(store);
    int closes = 0;
    // Counts closes made by the user; the test ends by showing that close() adds none.
    panel.onClose = [&] { ++closes; };
    auto camera = std::make_shared<test::ManualCamera>();

    panel.show(camera);
    ASSERT_TRUE(exposed(panel.window()));
    auto* button = panel.window()->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Close the camera preview");
    EXPECT_EQ(panel.window()->findChild<QSizeGrip*>()->accessibleName(), "Resize the camera preview");
    EXPECT_EQ(panel.window()->accessibleName(), "Camera preview");
    // Reached by keyboard: Tab puts the focus on it, Space presses it.
    EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
    // Sent to the button directly, so this covers the key handling; that Tab can reach the button
    // is what the focus policy check above is for.
    press(button, Qt::Key_Space);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(panel.window(), nullptr);

    // A closed panel can be shown again, with the same camera.
    panel.show(camera);
    ASSERT_TRUE(exposed(panel.window()));
    press(panel.window(), Qt::Key_Escape);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(panel.window(), nullptr);

    // Closed by the program: no call.
    panel.show(camera);
    panel.close();
    // Closing a closed panel does nothing and does not call onClose either.
    panel.close();
    EXPECT_EQ(closes, 2);
    // A picture after closing reaches nothing.
    camera->push(redBlue(1.0));
    // Gives a queued delivery time to run. There is no value to compare: the picture just has to
    // cause no failure with the window gone.
    test::spinEventLoop(0.1);
}

} // namespace
} // namespace qc
