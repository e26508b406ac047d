#pragma once

#include "platform/x11/Rect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qc::x11 {

// How high a window sits in the stacking order by its kind. Ordinary application windows are
// normal (0); the other values keep the numbering other window servers use for the same kinds,
// so that "not normal" means the same thing everywhere:
//   _NET_WM_WINDOW_TYPE_NORMAL, _DIALOG, or no type        -> normal
//   _NET_WM_WINDOW_TYPE_UTILITY, _TOOLBAR, _SPLASH         -> floating
//   _NET_WM_WINDOW_TYPE_DOCK (panels, docks)               -> dock
//   _NET_WM_WINDOW_TYPE_MENU, _DROPDOWN_MENU, _POPUP_MENU,
//   _TOOLTIP, _NOTIFICATION, _COMBO, _DND                  -> popUp
// and for normal and floating windows the state decides last:
//   _NET_WM_STATE_BELOW -> below, _NET_WM_STATE_ABOVE -> floating.
// _NET_WM_WINDOW_TYPE_DESKTOP windows are desktop elements and are never listed.
enum class Layer : int {
    below = -1,
    normal = 0,
    floating = 3,
    dock = 20,
    popUp = 101,
};

// One top-level window of another application (or of this one), as the window list gives it.
struct WindowInfo {
    std::uint32_t id = 0;       // the client window, the one its application created
    std::uint32_t frameId = 0;  // the window manager's frame around it (id itself without one)
    std::int32_t pid = 0;       // _NET_WM_PID; 0 when the window does not say
    std::string title;          // _NET_WM_NAME, else WM_NAME, as UTF-8
    std::string appName;        // the class part of WM_CLASS ("Firefox"), else its instance part
    std::string appInstance;    // the instance part of WM_CLASS ("navigator"), may be empty
    Layer layer = Layer::normal;
    std::optional<double> alpha;  // _NET_WM_WINDOW_OPACITY as 0...1, when set
    Rect frame;                 // root coordinates, window-manager decorations included
    bool onScreen = false;      // mapped, and not minimised or on another workspace

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

} // namespace qc::x11
