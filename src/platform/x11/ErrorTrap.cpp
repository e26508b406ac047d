#include "platform/x11/ErrorTrap.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>

namespace qc::x11 {

namespace {
thread_local ErrorTrap* innermost = nullptr;
XErrorHandler chained = nullptr;

int handleError(::Display* display, XErrorEvent* event)
{
    if (ErrorTrap::claim(display, event->error_code))
        return 0;
    if (chained != nullptr)
        return chained(display, event);
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
                 int(event->request_code), int(event->minor_code), event->resourceid);
    return 0;
}
} // namespace

void ErrorTrap::installHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Setting no handler restores Xlib's default, which hands back what was there before;
        // the second call then shows which function the default is, so that a handler someone
        // else installed keeps getting the errors no trap of ours claims, and the default
        // (which exits) never does.
        XErrorHandler previous = XSetErrorHandler(nullptr);
        XErrorHandler fallback = XSetErrorHandler(&handleError);
        if (previous != fallback)
            chained = previous;
    });
}

ErrorTrap::ErrorTrap(::Display* display) : display_(display), outer_(innermost)
{
    installHandler();
    innermost = this;
}

ErrorTrap::~ErrorTrap()
{
    // Errors of requests still in flight belong to this trap, not to whatever comes after it.
    XSync(display_, False);
    innermost = outer_;
}

bool ErrorTrap::failed()
{
    XSync(display_, False);
    return errorCode_ != 0;
}

bool ErrorTrap::windowGone() const
{
    return errorCode_ == BadWindow || errorCode_ == BadDrawable;
}

bool ErrorTrap::claim(::Display* display, int errorCode)
{
    for (ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display) {
            if (trap->errorCode_ == 0)
                trap->errorCode_ = errorCode;
            return true;
        }
    }
    return false;
}

} // namespace qc::x11
