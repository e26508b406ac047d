#pragma once

#include "base/Result.h"
#include "platform/x11/Rect.h"
#include "platform/x11/WindowInfo.h"

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace qc::x11 {

enum class WindowError {
    gone,     // no such window (any more)
    refused,  // the server turned the request down
};

// Every function here is used on the thread that owns the connection; a window that vanishes
// half-way is simply left out (or reported as gone), never fatal.

// The top-level windows front to back, desktop elements left out, minimised ones included
// with onScreen false. From the window manager's stacking list; without a window manager that
// keeps one, from the server's own window tree.
std::vector<WindowInfo> windows(::Display* display);

// The windows of one process, front to back.
std::vector<WindowInfo> windowsOfProcess(::Display* display, std::int32_t pid);

// One window by its id (the client window), with its current frame.
Result<WindowInfo, WindowError> window(::Display* display, std::uint32_t id);
Result<Rect, WindowError> windowFrame(::Display* display, std::uint32_t id);

// The window that has the keyboard focus according to the window manager, if any.
std::optional<WindowInfo> activeWindow(::Display* display);

// Whether the keyboard focus, as the server holds it at this moment, is in the given window or
// one below it: false when another window has it, nothing when no window does (or the focus
// follows the pointer). The server is asked, not the window manager, which may not have caught
// up with a change yet.
std::optional<bool> keyboardIsWithin(::Display* display, std::uint32_t window);

// Whether an EWMH window manager runs on the display.
bool hasWindowManager(::Display* display);

// Asks for another application's window to take this frame (decorations included); a
// maximised or full-screen window first leaves that state. Returns once the request is sent
// (after up to half a second for the window manager to unmaximise); the window manager and the
// application decide the outcome, so callers read the frame back.
Result<void, WindowError> moveResize(::Display* display, std::uint32_t id, const Rect& frame);

// Brings a window to the front and gives it the focus, unminimising it when needed.
Result<void, WindowError> activate(::Display* display, std::uint32_t id);

} // namespace qc::x11
