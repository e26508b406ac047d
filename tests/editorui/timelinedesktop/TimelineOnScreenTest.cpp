// The timeline on a real X display, driven through XTest the way a person's mouse drives it.
#include "../timeline/TimelineFixture.h"

#include <QElapsedTimer>
#include <QWindow>

#include "platform/input/FakeInput.h"

namespace qc::editorui::test {
namespace {

using qc::test::FakeInput;

bool spin(const std::function<bool()>& check, double seconds = 10)
{
    QElapsedTimer timer;
    timer.start();
    while (!check()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void settleEvents(double seconds = 0.3)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(TimelineOnScreen, ControlWheelZoomsAndTheRulerScrubs)
{
    TimelineFixture f;
    f.timeline->move(0, 0);
    f.timeline->raise();
    f.timeline->activateWindow();
    ASSERT_TRUE(spin([&] { return f.timeline->windowHandle() && f.timeline->windowHandle()->isExposed(); }));
    settleEvents();
    FakeInput input;
    auto& lanes = f.lanes();

    // Ctrl and three wheel notches up over the zoom lane zoom in about the pointer.
    const QPoint local(700, f.at(0, zoomLane).y());
    const QPoint screen = lanes.mapToGlobal(local);
    const double before = f.frame().timeAt(local.x());
    input.moveTo(screen.x(), screen.y());
    settleEvents();
    input.key(XK_Control_L, true);
    for (int i = 0; i < 3; ++i)
        input.click(4);
    input.key(XK_Control_L, false);
    ASSERT_TRUE(spin([&] { return f.timeline->state().view.zoom > 1.3; }));
    settleEvents();
    EXPECT_NEAR(f.timeline->state().view.zoom, std::exp(0.3), 1e-6);
    EXPECT_NEAR(f.frame().timeAt(local.x()), before, 1e-6);

    // Dragging along the ruler moves the playhead to the frame under the pointer.
    const int fps = f.model().canvas().frameRate;
    const QPoint start = lanes.mapToGlobal(QPoint(300, 10));
    input.moveTo(start.x(), start.y());
    input.button(1, true);
    for (int dx = 20; dx <= 200; dx += 20)
        input.moveTo(start.x() + dx, start.y());
    settleEvents();
    const double t = f.frame().timeAt(500);
    EXPECT_NEAR(f.model().currentOutputTime(), std::round(t * fps) / fps, 1e-9);
    input.button(1, false);
    settleEvents();
    std::cout << "screenshot: " << keepScreenshot(f.grab(), QStringLiteral("timeline-on-screen")).toStdString() << "\n";
}

} // namespace
} // namespace qc::editorui::test
