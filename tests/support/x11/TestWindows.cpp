// GoogleTest comes before Xlib, whose macros (None, Bool) would break it: this library's sources
// are also compiled joined with the ones that use GoogleTest.
#include <gtest/gtest.h>

#include "support/x11/TestWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

namespace qc::x11::test {

namespace {

// Replaces the property with the atoms of the given names, in order. An empty list returns early,
// so the window lacks the property altogether instead of carrying an empty one.
void setAtoms(::Display* display, Window window, const char* property,
              const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    std::vector<Atom> atoms;
    for (const std::string& name : names)
        atoms.push_back(XInternAtom(display, name.c_str(), False));
    // Xlib takes format 32 data as an array of C longs, even where a long has 64 bits. Atom is an
    // unsigned long, so the vector's storage can be passed as it is.
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                    int(atoms.size()));
}

} // namespace

// Every property and hint is set before the window is mapped, so a window manager that reads them
// on the map request finds them complete.
TestWindow::TestWindow(::Display* display, const TestWindowSpec& spec) : display_(display)
{
    const Rect& r = spec.client;
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width),
                                  unsigned(r.height), 0, 0, WhitePixel(display, DefaultScreen(display)));
    if (spec.latin1Title) {
        XChangeProperty(display, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(spec.title.data()), int(spec.title.size()));
    } else {
        XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(spec.title.data()), int(spec.title.size()));
    }
    // XClassHint has non-const fields, hence the casts; XSetClassHint only reads the strings.
    XClassHint hint{const_cast<char*>(spec.appInstance.c_str()), const_cast<char*>(spec.appName.c_str())};
    XSetClassHint(display, window_, &hint);
    if (spec.pid != 0) {
        // Widened to long because one format 32 item is read from memory as a long; passing the
        // address of the 32-bit field would read past it.
        const long pid = spec.pid;
        XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    setAtoms(display, window_, "_NET_WM_WINDOW_TYPE", spec.types);
    setAtoms(display, window_, "_NET_WM_STATE", spec.states);
    // A position the user asked for, so the window manager leaves it where it is put.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize;
    hints->x = r.x;
    hints->y = r.y;
    hints->width = r.width;
    hints->height = r.height;
    if (spec.minimumSize) {
        hints->flags |= PMinSize;
        hints->min_width = spec.minimumSize->width;
        hints->min_height = spec.minimumSize->height;
    }
    XSetWMNormalHints(display, window_, hints);
    XFree(hints);
    if (spec.map)
        XMapWindow(display, window_);
    // Waits for the server to work through the requests, so the window exists there before another
    // connection is given its id.
    XSync(display, False);
}

TestWindow::~TestWindow()
{
    destroy();
}

// Does nothing the second time, since window_ is then None: a test may destroy the window early
// and leave the destructor to run later. The display must still be open in both cases.
void TestWindow::destroy()
{
    if (window_ != None) {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        waitUntilReleased(display_, std::uint32_t(window_));
        window_ = None;
    }
}

bool waitFor(const std::function<bool()>& check, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The check runs before the clock is read, so it is tried once even with a limit of zero, and
    // once more after the last sleep.
    while (!check()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool managedByWindowManager(::Display* display, std::uint32_t window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 4096 entries from the start of the list. Without the property, data stays null
    // and the answer is false.
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False),
                       0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data);
    bool found = false;
    if (data != nullptr) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        found = std::find(windows, windows + count, Window(window)) != windows + count;
        XFree(data);
    }
    return found;
}

void waitUntilReleased(::Display* display, std::uint32_t window)
{
    // Gives up quietly when waitFor's default limit runs out; the result is dropped.
    waitFor([&] { return !managedByWindowManager(display, window); });
}

std::optional<Rect> rootGeometry(::Display* display, std::uint32_t window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, Window(window), &a))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = None;
    // Window coordinates start inside the border, so the outer corner lies at minus its width.
    // With a border of 2 and a 400 x 300 client at (100, 50), the result is (98, 48), 404 x 304.
    XTranslateCoordinates(display, Window(window), a.root, -a.border_width, -a.border_width, &x, &y, &child);
    return Rect{x, y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

} // namespace qc::x11::test
