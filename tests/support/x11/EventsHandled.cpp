#include "support/x11/EventsHandled.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <functional>

namespace qc::x11::test {

namespace {

using Clock = std::chrono::steady_clock;

// What is waited with: the deadline, and what runs while waiting.
struct Wait {
    Clock::time_point end;
    const std::function<void()>& whileWaiting;
};

// Reads the connection's events until one matches or the time is up.
bool awaitEvent(::Display* display, const Wait& wait, const std::function<bool(const XEvent&)>& match)
{
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (match(event))
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wait.end - Clock::now()).count();
        if (left <= 0)
            return false;
        if (wait.whileWaiting)
            wait.whileWaiting();
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        ::poll(&ready, 1, wait.whileWaiting ? 1 : int(std::min<long long>(left, 50)));
    }
}

bool ping(::Display* display, Window window, long stamp, const Wait& wait)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(display, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(pingAtom);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    // With no event mask the message goes to the client that made the window.
    if (!XSendEvent(display, window, False, NoEventMask, &event))
        return false;
    XFlush(display);
    // The answer is the same message sent to the root window.
    return awaitEvent(display, wait, [&](const XEvent& answer) {
        return answer.type == ClientMessage && answer.xclient.message_type == protocols &&
               Atom(answer.xclient.data.l[0]) == pingAtom && answer.xclient.data.l[1] == stamp;
    });
}

bool windowManagerRuns(::Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return status == Success && count == 1;
}

// The window manager takes client messages to the root and configure requests in the order the
// server made them: once it has answered a request made now, it has handled those made before.
bool windowManagerCaughtUp(::Display* display, const Wait& wait)
{
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = probe;
    event.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    event.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    const bool answered = awaitEvent(display, wait, [&](const XEvent& answer) {
        return answer.type == PropertyNotify && answer.xproperty.window == probe && answer.xproperty.atom == extents;
    });
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

} // namespace

bool waitUntilHandled(_XDisplay* display, std::uint32_t window, std::chrono::milliseconds limit,
                      const std::function<void()>& whileWaiting)
{
    // A connection of its own, so that the answers are not taken from the caller's queue.
    ::Display* own = XOpenDisplay(display ? DisplayString(display) : nullptr);
    if (!own)
        return false;
    const Wait wait{Clock::now() + limit, whileWaiting};
    // Qt answers a ping to the root for those that select StructureNotify there.
    XSelectInput(own, DefaultRootWindow(own), StructureNotifyMask);
    XSync(own, False);
    static long stamps = 0;
    // The window manager first: one that holds a click back lets it through to the program as
    // it handles the click.
    const bool managed = windowManagerRuns(own);
    bool handled = !managed || windowManagerCaughtUp(own, wait);
    // Each ping is sent once the one before was answered, so each is handled on a later turn of
    // the program's event loop: by the third, what the events before the first had it queue
    // (input handed on to its widgets, then their deferred calls) has run.
    for (int i = 0; i < 3 && handled; ++i)
        handled = ping(own, Window(window), ++stamps, wait);
    if (handled && managed)
        handled = windowManagerCaughtUp(own, wait);
    XCloseDisplay(own);
    return handled;
}

} // namespace qc::x11::test
