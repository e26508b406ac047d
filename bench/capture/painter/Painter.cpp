// A full-screen window that redraws all of itself 60 times a second: a background whose
// colour steps every frame and 48 moving blocks, so every frame differs everywhere and the
// encoder has real work. Runs until killed. On SIGUSR1 it prints the frames drawn so far and
// the monotonic time, so a caller can tell how many screens it really offered (a busy
// server slows it down). Usage: bench_capture_painter [rate]
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
volatile std::sig_atomic_t asked = 0;
void ask(int) { asked = 1; }
} // namespace

int main(int argc, char** argv)
{
    const double rate = argc > 1 ? std::atof(argv[1]) : 60.0;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const int w = DisplayWidth(d, 0), h = DisplayHeight(d, 0);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    Window win = XCreateWindow(d, DefaultRootWindow(d), 0, 0, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect, &a);
    XMapRaised(d, win);
    GC gc = XCreateGC(d, win, 0, nullptr);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long period = static_cast<long>(1e9 / rate);
    std::signal(SIGUSR1, ask);
    for (unsigned step = 0;; ++step) {
        XSetForeground(d, gc, (step * 0x010305u) & 0xffffff);
        XFillRectangle(d, win, gc, 0, 0, w, h);
        for (unsigned i = 0; i < 48; ++i) {
            XSetForeground(d, gc, (i * 0x2a3b4cu + step * 0x030201u) & 0xffffff);
            const int x = static_cast<int>((i * 157 + step * (3 + i % 5)) % static_cast<unsigned>(w - 120));
            const int y = static_cast<int>((i * 97 + step * (2 + i % 3)) % static_cast<unsigned>(h - 90));
            XFillRectangle(d, win, gc, x, y, 120, 90);
        }
        XSync(d, False);
        if (asked) {
            asked = 0;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%u %.6f\n", step + 1, now.tv_sec + now.tv_nsec / 1e9);
            std::fflush(stdout);
        }
        next.tv_nsec += period;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
