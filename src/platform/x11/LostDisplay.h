#pragma once

#include <atomic>

typedef struct _XDisplay Display;

namespace qc::x11 {

// Keeps the process alive when the X server of one connection goes away (the server ended or
// crashed). Xlib's I/O error handler is one for the whole process and by default ends it; while
// a LostDisplay watches a connection, a broken connection only marks it lost. Connections no
// LostDisplay watches keep whatever handler was in place.
//
// Once `lost()` says so, make no further Xlib call on the connection: call `release()` on the
// thread that met the break (the one that uses the connection), then let the connection close.
// Make it on that thread too, right after opening the connection, and keep it until the
// connection has closed (declare it before the connection): a server that went away unnoticed
// is noticed while the connection closes.
class LostDisplay {
public:
    explicit LostDisplay(::Display* display);
    ~LostDisplay();
    LostDisplay(const LostDisplay&) = delete;
    LostDisplay& operator=(const LostDisplay&) = delete;

    bool lost() const { return lost_; }

    // Xlib keeps the connection's lock for the thread that met the break, expecting the
    // process to exit; this hands it back, so that closing the connection later does not wait
    // forever. Only before the connection closes, on that thread; it does nothing unless the
    // break happened, or a second time.
    void release();

private:
    static void wentAway(::Display* display, void* self);

    ::Display* display_;
    std::atomic<bool> lost_{false};
    int keptLocks_ = 0; // touched only by the thread that uses the connection
};

} // namespace qc::x11
