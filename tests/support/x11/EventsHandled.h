#pragma once

// A barrier for checks that something did not happen in another program's window: they need
// to know that the program has taken in the input that could have made it happen, which on a
// busy machine can be seconds after the input was sent.

#include <chrono>
#include <cstdint>
#include <functional>

// Xlib's display, named without its header, whose macros clash with Qt's names.
struct _XDisplay;

namespace qc::x11::test {

// Waits until the program that owns `window` has handled every event sent to it before this
// call (with a window manager that held a click back having let it through first), together
// with the work it queued for its next turns while doing so, and then until the window manager
// has handled every request made before that (a move the program asked for). The program is
// asked with the window manager's ping (_NET_WM_PING), which it answers from its event loop,
// three times in a row; the window manager with a frame extents request
// (_NET_REQUEST_FRAME_EXTENTS), which it answers in the order it takes requests. False when an
// answer did not come in time.
//
// `display` names the X display (none: the one $DISPLAY names). A window of the calling process
// answers only while its event loop runs: `whileWaiting` is called over and over as the answers
// are waited for, and should run the event loop a little.
bool waitUntilHandled(_XDisplay* display, std::uint32_t window,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(30000),
                      const std::function<void()>& whileWaiting = {});

} // namespace qc::x11::test
