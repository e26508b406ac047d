#pragma once

typedef struct _XDisplay Display;

namespace qc::x11 {

// How many screen pixels make one of the desktop's points: the font resolution the desktop
// sets for its applications (the X resource Xft.dpi, which desktops at twice the scale set to
// 192) against the 96 of one pixel a point. 1 when the desktop sets none, or one out of reason.
// Use on the thread that owns the connection.
double desktopScale(::Display* display);

} // namespace qc::x11
