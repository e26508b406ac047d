// Records the first display with the screen recorder for a number of seconds, as the product
// does (no sound). With --keep-out, a 480 × 320 window of this process sits over the screen
// and is kept out of the recording, which makes every frame rebuild what lies beneath it.
// With --bar inside or --bar outside, a 320 × 52 window of this process, kept out like the
// capture bar, redraws a dot and a timer 30 times a second, as the bar does during a take, and
// the recording is the screen's top 1920 × 980: the window sits inside that area or below it.
// Usage: bench_capture_record SECONDS OUT.mov [--keep-out | --bar inside|outside]
#include "capture/screen/ScreenRecorder.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

// The bar's stand-in: its own connection and thread, drawing until told to stop.
class PulsingBar {
public:
    PulsingBar(int x, int y)
    {
        display_ = XOpenDisplay(nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0x202020;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, 320, 52, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~PulsingBar()
    {
        quit_ = true;
        if (thread_.joinable())
            thread_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Window id() const { return window_; }
    void start()
    {
        thread_ = std::thread([this] {
            GC gc = XCreateGC(display_, window_, 0, nullptr);
            for (int step = 0; !quit_; ++step) {
                XSetForeground(display_, gc, step % 30 < 15 ? 0xe02020 : 0x802020);
                XFillArc(display_, window_, gc, 16, 18, 16, 16, 0, 360 * 64);
                XSetForeground(display_, gc, 0x202020);
                XFillRectangle(display_, window_, gc, 48, 14, 80, 24);
                XSetForeground(display_, gc, 0xe0e0e0);
                XFillRectangle(display_, window_, gc, 48, 20, 8 + (step / 30) % 60, 12);
                XSync(display_, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
            }
            XFreeGC(display_, gc);
        });
    }

private:
    ::Display* display_ = nullptr;
    Window window_ = 0;
    std::thread thread_;
    std::atomic<bool> quit_{false};
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const double seconds = std::atof(argv[1]);
    const bool keepOut = argc > 3 && std::strcmp(argv[3], "--keep-out") == 0;
    const std::optional<std::string> bar =
        argc > 4 && std::strcmp(argv[3], "--bar") == 0 ? std::optional<std::string>(argv[4]) : std::nullopt;
    auto opened = qc::x11::Connection::open();
    if (!opened)
        return 3;
    // Kept only while a window of ours must stay on screen.
    std::optional<qc::x11::Connection> connection(std::move(*opened));
    const auto displays = qc::x11::displays(connection->get());
    qc::screen::CaptureTarget target;
    target.kind = qc::screen::CaptureTarget::Kind::display;
    target.display = displays.front().frame;
    qc::PixelSize size{double(target.display.width), double(target.display.height)};
    std::optional<qc::x11::Rect> area;
    if (keepOut) {
        ::Display* d = connection->get();
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0xff00ff;
        Window ours = XCreateWindow(d, DefaultRootWindow(d), 700, 400, 480, 320, 0, CopyFromParent, InputOutput,
                                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(d, ours);
        XSync(d, False);
        target.keepOut = {static_cast<std::uint32_t>(ours)};
    }
    if (!keepOut)
        connection.reset();
    std::optional<PulsingBar> pulsing;
    if (bar) {
        area = qc::x11::Rect{0, 0, target.display.width, target.display.height - 100};
        size = {double(area->width), double(area->height)};
        pulsing.emplace(target.display.width / 2 - 160, *bar == "inside" ? area->height / 2 : area->height + 24);
        target.keepOut = {static_cast<std::uint32_t>(pulsing->id())};
        pulsing->start();
    }
    qc::ScreenRecorder recorder;
    auto started = recorder.start(target, size, argv[2], area, false, false);
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().description().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    auto stopped = recorder.stop();
    if (!stopped) {
        std::fprintf(stderr, "%s\n", stopped.error().description().c_str());
        return 1;
    }
    return 0;
}
