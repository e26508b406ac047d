// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/ratio/WindowResizer.h"
#include "platform/x11/Windows.h"
#include "support/TempDir.h"
#include "support/x11/PrivateServer.h"
#include "support/x11/TestWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace qc {

namespace {

// A window manager that carries out a move-and-resize request in two steps, moving the window
// first and sizing it a while later, as a real one does when the machine is busy.
class TwoStepWindowManager {
public:
    // The manager is announced and the requests synced before the thread starts, so a client that
    // connects after construction finds it in place. From then on only the thread uses display_,
    // until the destructor has joined it.
    explicit TwoStepWindowManager(const std::string& displayName, std::chrono::milliseconds between)
        : display_(XOpenDisplay(displayName.c_str())), between_(between)
    {
        const Window root = DefaultRootWindow(display_);
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        const Window self = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
        // The check window names itself and the root names it too; clients compare the two to tell
        // a running manager from a leftover property.
        XChangeProperty(display_, self, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&self), 1);
        XChangeProperty(display_, root, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&self), 1);
        // Advertises the one request this manager handles in two steps, so that a client looking
        // at the supported list knows it may send it.
        moveResize_ = XInternAtom(display_, "_NET_MOVERESIZE_WINDOW", False);
        XChangeProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&moveResize_), 1);
        // Only one client at a time may select this on a root window, so the manager needs a
        // server where no other one runs.
        XSelectInput(display_, root, SubstructureRedirectMask);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~TwoStepWindowManager()
    {
        // The thread must be gone before the connection it reads from is closed.
        quit_ = true;
        thread_.join();
        XCloseDisplay(display_);
    }

private:
    void run()
    {
        while (!quit_) {
            // XNextEvent would block while nothing arrives and quit_ would go unnoticed, so the
            // queue is polled instead.
            if (XPending(display_) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            XEvent event{};
            XNextEvent(display_, &event);
            // With redirection selected the server leaves mapping to the manager; without this the
            // window would never appear.
            if (event.type == MapRequest) {
                XMapWindow(display_, event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = event.xconfigurerequest;
                XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
                XConfigureWindow(display_, r.window, unsigned(r.value_mask), &changes);
            } else if (event.type == ClientMessage && event.xclient.message_type == moveResize_) {
                // Slot 0 holds gravity and flags and is ignored here; slots 1 to 4 are x, y, width
                // and height.
                const long* l = event.xclient.data.l;
                XMoveWindow(display_, event.xclient.window, int(l[1]), int(l[2]));
                // Sends the move off before the pause. Left in Xlib's buffer, it would reach the
                // server together with the resize and there would be no gap to test.
                XSync(display_, False);
                std::this_thread::sleep_for(between_);
                XResizeWindow(display_, event.xclient.window, unsigned(l[3]), unsigned(l[4]));
            }
            XSync(display_, False);
        }
    }

    ::Display* display_;
    std::chrono::milliseconds between_;
    Atom moveResize_ = None;
    std::atomic<bool> quit_ = false;
    std::thread thread_;
};

} // namespace

// For 400 ms the window stands at its new origin with its old size, 500 x 400 at (600, 300). A
// resizer that takes the first change for the answer would report that.
TEST(WindowResizerWithASlowWindowManager, WaitsForBothStepsOfTheRequest)
{
    x11::test::PrivateServer server;
    server.start("1280x800x24");
    ASSERT_NE(server.display, nullptr);
    const std::string name = ":" + std::to_string(server.number);
    {
        // The resizer is passed no display, so the variable points it to the private server.
        // Leaving this block destroys the window and then the manager while the server still runs.
        test::ScopedEnv display("DISPLAY", name.c_str());
        TwoStepWindowManager manager(name, std::chrono::milliseconds(400));
        x11::test::TestWindow window(server.display, {.pid = 43000, .client = {100, 100, 500, 400}});
        ASSERT_TRUE(x11::test::waitFor([&] { return !x11::windowsOfProcess(server.display, 43000).empty(); }));

        const QRectF to(600, 300, 640, 360);
        const auto got = WindowResizer::resize(43000, window.id(), QRectF(100, 100, 500, 400), to);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, to) << "the frame after the move alone is not the frame the window got";
    }
    server.stop();
}

} // namespace qc
