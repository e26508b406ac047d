#pragma once

// The children of the root window, bottom to top, as far as a display recording needs them to
// keep some windows out. Internal to this folder: brings in Xlib.

#include "platform/screen/CaptureTarget.h"

#include <X11/Xlib.h>

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qc::screen::detail {

struct TopWindow {
    Window id = None;
    x11::Rect rect;   // inside the border, root pixels
    bool mapped = false;
    bool inputOnly = false;
    int depth = 0;
    Visual* visual = nullptr;
    bool keptOut = false;
    // Kept-out windows only: where the window exists, in its own pixels, as far as its rectangle
    // reaches; std::nullopt while it has no bounding shape and exists as the whole rectangle.
    // Followed through ShapeNotify, so that telling a change apart asks the server nothing.
    std::optional<std::vector<x11::Rect>> shape;
};

// Follows the root's children through SubstructureNotify events, and the shapes of those kept
// out through ShapeNotify, so that a frame needs no round trip unless windows were created,
// restacked or destroyed since the last one.
// Capture thread only.
class TopWindows {
public:
    TopWindows(::Display* display, const CaptureTarget& target);

    // Feeds one event (any kind; those about the root's children and their shapes count).
    void handle(const XEvent& event);
    // The windows kept out that are mapped and meet `area`.
    std::vector<x11::Rect> keptOutIn(const x11::Rect& area);
    // Whether a change of the screen in `area` shows in the recording: false when every pixel of
    // it belongs to a kept-out window that no recorded window covers there, since the recording
    // shows what lies beneath those (a capture bar's pulsing dot and running timer change the
    // screen, never the picture).
    bool showsChange(const x11::Rect& area);
    // Bottom to top, refreshed when the order may have changed.
    const std::vector<TopWindow>& stack();

private:
    void refresh();
    TopWindow describe(Window id);
    bool decideKeptOut(Window id);
    // Starts following the shape of a window found kept out, and reads it as it is now.
    void followShape(TopWindow& window);

    ::Display* display_;
    Window root_;
    CaptureTarget target_;
    std::unordered_set<Window> keepIn_, keepOut_;
    std::vector<TopWindow> stack_;
    std::unordered_map<Window, std::size_t> index_;
    bool orderDirty_ = true;
    std::optional<int> shapeNotify_;
};

x11::Rect intersect(const x11::Rect& a, const x11::Rect& b);

} // namespace qc::screen::detail
