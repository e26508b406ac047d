#pragma once

typedef struct _XDisplay Display;

namespace qc::x11 {

// Catches the protocol errors of one connection on the current thread while it lives, so that a
// request about a window that has just gone away (BadWindow) is an answer instead of the end of
// the process, which is what Xlib's default handler makes of it. Traps nest; the innermost trap
// of the connection gets the error. Errors that arrive with no trap in place are written to
// standard error and otherwise ignored.
// Use on the thread that owns the connection.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has answered every request sent so far, then tells whether any
    // of them failed since the trap was set or last cleared.
    bool failed();
    // The first error's code (BadWindow, BadMatch, ...), 0 when none was caught.
    int errorCode() const { return errorCode_; }
    // True when the first error says a window or drawable no longer exists.
    bool windowGone() const;
    void clear() { errorCode_ = 0; }

    // Puts the process-wide handler in place; done once, before the first connection opens.
    static void installHandler();
    // Gives an error to the innermost trap of that connection on this thread, if any; the
    // process-wide handler calls it.
    static bool claim(::Display* display, int errorCode);

private:

    ::Display* display_;
    ErrorTrap* outer_;
    int errorCode_ = 0;
};

} // namespace qc::x11
