#pragma once

#include <functional>
#include <memory>

namespace qc {

// Tells, while it lives, of every mouse-button press and key press anywhere on the desktop,
// in any application. Main thread.
class ActivityWatch {
public:
    virtual ~ActivityWatch() = default;
};

// A watch over the X display's raw input, or none when the display cannot be watched.
std::unique_ptr<ActivityWatch> watchDesktopActivity(std::function<void()> activity);

} // namespace qc
