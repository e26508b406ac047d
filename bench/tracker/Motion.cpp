// What following the pointer costs: a child process moves the pointer in circles through XTest
// at a steady rate (as a mouse reports), while this process runs its event loop, with the
// pointer tracker recording ("tracker") or without it ("idle", the reference). Prints the CPU
// time this process used (all its threads, the child's not counted) as a share of one core.
//
//   bench_tracker_motion tracker|idle [seconds] [moves per second]
#include "capture/pointer/CursorTracker.h"

#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: the X headers define macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

[[noreturn]] void moveInCircles(double seconds, int rate)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        _exit(1);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto step = std::chrono::duration<double>(1.0 / rate);
    for (long i = 0;; ++i) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(step * i);
        if (due - start > std::chrono::duration<double>(seconds))
            break;
        std::this_thread::sleep_until(due);
        const double angle = i * 0.05;
        XTestFakeMotionEvent(display, -1, int(960 + 300 * std::cos(angle)), int(540 + 300 * std::sin(angle)),
                             CurrentTime);
        XFlush(display);
    }
    XCloseDisplay(display);
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "tracker") != 0 && std::strcmp(argv[1], "idle") != 0)) {
        std::fprintf(stderr, "usage: %s tracker|idle [seconds] [moves per second]\n", argv[0]);
        return 2;
    }
    const bool tracking = std::strcmp(argv[1], "tracker") == 0;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 30;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 250;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qc::CursorTracker tracker;
    if (tracking)
        tracker.start(QRectF(0, 0, 1920, 1080));

    const pid_t mover = fork();
    if (mover == 0)
        moveInCircles(seconds, rate);

    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

    std::size_t samples = 0;
    if (tracking)
        samples = tracker.stop().samples.size();
    kill(mover, SIGTERM);
    waitpid(mover, nullptr, 0);

    std::printf("%-8s %5.1f s  %5d moves/s  %7zu samples  cpu %.3f s = %5.2f %% of one core\n", argv[1], wall,
                rate, samples, cpu, 100.0 * cpu / wall);
    return 0;
}
