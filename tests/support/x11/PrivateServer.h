#pragma once

// A display server of a test's own (Xvfb, no window manager), for tests that must control
// everything that runs on the display.

#include <X11/Xlib.h>

#include <sys/types.h>

#include <vector>

namespace qc::x11::test {

struct PrivateServer {
    pid_t pid = 0;
    ::Display* display = nullptr;
    int number = -1;  // the display number, ":number"

    // Starts Xvfb with the given screen size ("1280x800x24") and extra arguments and opens a
    // connection to it; a test assertion fails when it cannot.
    void start(const char* size, std::vector<const char*> extra = {});
    void stop();
};

} // namespace qc::x11::test
