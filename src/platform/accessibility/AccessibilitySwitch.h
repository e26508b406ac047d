#pragma once

#include <optional>

namespace qc::accessibility {

// The desktop's switch that tells applications to expose their accessibility trees (the
// IsEnabled property of org.a11y.Status on the session bus). Applications that follow it turn
// their trees on and off as it changes. Any thread.

// Nothing when the desktop has no accessibility bus.
std::optional<bool> accessibilityEnabled();

// Whether the switch was set.
bool setAccessibilityEnabled(bool enabled);

} // namespace qc::accessibility
