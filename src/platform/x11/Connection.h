#pragma once

#include "base/Result.h"

#include <string>

// Xlib's own name for a connection; repeated here so callers need not include Xlib.h and its macros.
typedef struct _XDisplay Display;

namespace qc::x11 {

// One connection to the X server. Xlib connections are not shared between threads here: each
// thread that talks to the server opens its own and uses it only on that thread.
class Connection {
public:
    // Opens the display named by DISPLAY. The error is a sentence for the user.
    static Result<Connection, std::string> open();

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    ::Display* get() const { return display_; }

private:
    explicit Connection(::Display* display) : display_(display) {}
    ::Display* display_ = nullptr;
};

} // namespace qc::x11
