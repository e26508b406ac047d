// A take as the application runs one, the pointer tracker and the screen recorder in one
// process, on the display DISPLAY names, until that display goes away. Prints "ready" once the
// take's first picture is written, then, once the recorder has reported the loss, "stopped <reports> <samples>" and
// ends with 0 when the movie was finished. Its source ends in .cc so that the test binary
// does not take it in.
//
//   qc_take_until_display_lost MOVIE
#include "capture/pointer/CursorTracker.h"
#include "capture/screen/ScreenRecorder.h"
#include "platform/clock/HostClock.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    qc::screen::CaptureTarget target;
    {
        auto connection = qc::x11::Connection::open();
        if (!connection)
            return 3;
        const auto shown = qc::x11::displays(connection->get());
        if (shown.empty())
            return 3;
        target.display = shown.front().frame;
    }
    const auto& frame = target.display;
    qc::CursorTracker tracker;
    tracker.start(QRectF(frame.x, frame.y, frame.width, frame.height));
    qc::ScreenRecorder recorder;
    std::atomic<int> reports{0};
    recorder.setOnUnexpectedStop([&](const qc::RecorderError&) { ++reports; });
    std::atomic<bool> pictured{false};
    recorder.setOnFirstFrame([&](double) { pictured = true; });
    if (!recorder.start(target, {double(frame.width), double(frame.height)}, argv[1], std::nullopt, false, false))
        return 4;
    // A display lost before the first picture leaves no movie to finish.
    const double noPicture = qc::HostClock::now() + 120;
    while (!pictured && qc::HostClock::now() < noPicture)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!pictured)
        return 6;

    std::printf("ready\n");
    std::fflush(stdout);
    // The limits here and below only end a take that would otherwise hang the test.
    const double giveUp = qc::HostClock::now() + 120;
    while (reports == 0 && qc::HostClock::now() < giveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The tracker's own connection meets the loss too, a moment later or earlier.
    const double settle = qc::HostClock::now() + 0.3;
    while (qc::HostClock::now() < settle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const auto taken = tracker.stop();
    const auto first = recorder.stop();
    std::printf("stopped %d %zu\n", reports.load(), taken.samples.size());
    return first ? 0 : 5;
}
