#pragma once

typedef struct _XDisplay Display;

namespace qc::x11 {

// Whether a compositing manager runs for the display's default screen: it owns the
// _NET_WM_CM_S<screen> selection. Only then do translucent windows blend with what lies
// beneath; otherwise their transparent pixels show as black.
// Use on the thread that owns the connection.
bool compositingManagerRunning(::Display* display);

} // namespace qc::x11
