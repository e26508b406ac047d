#pragma once

#include "platform/accessibility/AccessibilityTypes.h"
#include "platform/x11/Rect.h"

#include <optional>
#include <span>

namespace qc {

// How many screen pixels an application lays out in one of the units it tells the
// accessibility bus its places in: toolkits that scale their windows themselves (GTK at
// GDK_SCALE=2) tell logical units, others screen pixels. Found from one of its windows as it
// tells it (`told`) against the frames of the application's windows on the X screen: the frame
// that is the told window at some scale between one half and four, give or take what the
// window manager's decorations add. Nothing when no frame is. Scales come out in quarters, as
// desktops set them.
std::optional<double> windowScale(const accessibility::ScreenRect& told, std::span<const x11::Rect> frames);

} // namespace qc
