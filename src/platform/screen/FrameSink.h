#pragma once

#include "platform/screen/ScreenFrame.h"

#include <string>

namespace qc::screen {

// Where a screen source delivers. All of these are called on the source's own capture thread.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Asked before each picture is taken: false skips this turn (the consumer is behind), so
    // capture slows down instead of pictures piling up.
    virtual bool wantsFrame() { return true; }
    // A picture whose content changed since the previous one (the first one always counts).
    virtual void frame(ScreenFrame frame) = 0;
    // The source woke and had no picture to take: called whenever that happens (at least every
    // 50 ms while nothing changes), in order with the pictures, with the host-clock time. A sink
    // that marks time on a still screen does it here.
    virtual void still(double now) { (void)now; }
    // The capture ended by itself (the display went away, the window closed); `why` is a
    // sentence for the log. Nothing is delivered afterwards.
    virtual void ended(const std::string& why) = 0;
};

} // namespace qc::screen
