#pragma once

#include "platform/screen/ScreenFrame.h"

#include <string>

namespace qc::screen {

// Where a screen source delivers. All three are called on the source's own capture thread.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Asked before each picture is taken: false skips this turn (the consumer is behind), so
    // capture slows down instead of pictures piling up.
    virtual bool wantsFrame() { return true; }
    // A picture whose content changed since the previous one (the first one always counts).
    virtual void frame(ScreenFrame frame) = 0;
    // The capture ended by itself (the display went away, the window closed); `why` is a
    // sentence for the log. Nothing is delivered afterwards.
    virtual void ended(const std::string& why) = 0;
};

} // namespace qc::screen
