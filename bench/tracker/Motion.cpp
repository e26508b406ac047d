// What following the pointer costs: a child process moves the pointer in circles through XTest
// at a steady rate (as a mouse reports), while this process runs its event loop, with the
// pointer tracker recording ("tracker") or without it ("idle", the reference). Prints the CPU
// time this process used (all its threads, the child's not counted) as a share of one core, and
// how many samples the tracker took per move made.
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

// Writes how many moves it made to `report` when done.
[[noreturn]] void moveInCircles(double seconds, int rate, int report)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        _exit(1);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto step = std::chrono::duration<double>(1.0 / rate);
    long moves = 0;
    for (long i = 0;; ++i) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(step * i);
        if (due - start > std::chrono::duration<double>(seconds))
            break;
        std::this_thread::sleep_until(due);
        const double angle = i * 0.05;
        XTestFakeMotionEvent(display, -1, int(960 + 300 * std::cos(angle)), int(540 + 300 * std::sin(angle)),
                             CurrentTime);
        XFlush(display);
        ++moves;
    }
    XSync(display, False);
    XCloseDisplay(display);
    const long made = moves;
    if (write(report, &made, sizeof made) != sizeof made)
        _exit(1);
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

    int report[2];
    if (pipe(report) != 0)
        return 1;
    const pid_t mover = fork();
    if (mover == 0)
        moveInCircles(seconds, rate, report[1]);
    close(report[1]);

    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

    // The mover's last moves are still taken in before the take ends.
    long moves = 0;
    if (read(report[0], &moves, sizeof moves) != sizeof moves)
        moves = 0;
    waitpid(mover, nullptr, 0);
    std::size_t samples = 0;
    std::size_t repeated = 0;  // samples at the position of the one before: every move here goes elsewhere
    if (tracking) {
        QTimer::singleShot(100, &app, &QCoreApplication::quit);
        app.exec();
        const auto taken = tracker.stop().samples;
        // Less the two the tracker takes itself, at the start and at the stop.
        samples = taken.size() - 2;
        for (std::size_t i = 2; i + 1 < taken.size(); ++i)
            repeated += taken[i].x == taken[i - 1].x && taken[i].y == taken[i - 1].y ? 1 : 0;
    }

    std::printf("%-8s %5.1f s  %5d moves/s  %6ld moves  %7zu samples = %.4f per move, %zu repeated  cpu %.3f s = %5.2f %% of one "
                "core\n",
                argv[1], wall, rate, moves, samples, moves > 0 ? double(samples) / double(moves) : 0.0, repeated, cpu,
                100.0 * cpu / wall);
    return 0;
}
