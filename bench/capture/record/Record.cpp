// Records the first display with the screen recorder for a number of seconds, as the product
// does (no sound). With --keep-out, a 480 × 320 window of this process sits over the screen
// and is kept out of the recording, which makes every frame rebuild what lies beneath it.
// Usage: bench_capture_record SECONDS OUT.mov [--keep-out]
#include "capture/screen/ScreenRecorder.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const double seconds = std::atof(argv[1]);
    const bool keepOut = argc > 3 && std::strcmp(argv[3], "--keep-out") == 0;
    auto opened = qc::x11::Connection::open();
    if (!opened)
        return 3;
    // Kept only while a window of ours must stay on screen.
    std::optional<qc::x11::Connection> connection(std::move(*opened));
    const auto displays = qc::x11::displays(connection->get());
    qc::screen::CaptureTarget target;
    target.kind = qc::screen::CaptureTarget::Kind::display;
    target.display = displays.front().frame;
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
    qc::ScreenRecorder recorder;
    auto started = recorder.start(target, {double(target.display.width), double(target.display.height)}, argv[2],
                                  std::nullopt, false, false);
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
