#pragma once

#include "captureui/overlay/KeyboardLoan.h"
#include "captureui/windowpick/WindowStack.h"
#include "platform/x11/Connection.h"
#include "platform/x11/WindowInfo.h"

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qc::overlay {
class GlobalInput;
}

namespace qc {

class WindowPickOverlay;

// Lets the user choose the window to record by pointing at it. While shown, every screen
// carries an overlay that takes all mouse input; the candidate window under the pointer is
// outlined in orange with its application's icon, name and title, and a click chooses it. A
// click elsewhere, a right click or Escape closes the picker without a choice. From the keyboard,
// Tab and the arrow keys go from candidate to candidate and Return or Space picks. Closing
// without a choice hands the keyboard back to the window of this application that had it when
// the picker opened.
//
// Candidates are windows from the window list (x11::windows). Frames are global points.
// Main thread only; the owner keeps one for the application's life.
class WindowPicker {
public:
    struct Hovered {
        x11::WindowInfo window;
        QRectF frame;  // as the window list gave it when the pointer reached the window
    };

    WindowPicker();
    ~WindowPicker();
    WindowPicker(const WindowPicker&) = delete;
    WindowPicker& operator=(const WindowPicker&) = delete;

    // Opens the overlays with these candidates; of two with the same id the first counts.
    void show(const std::vector<x11::WindowInfo>& windows);
    // New candidates while shown; nothing while hidden.
    void update(const std::vector<x11::WindowInfo>& windows);
    // Closes the overlays. Safe when hidden.
    void hide();
    bool showing() const { return !overlays_.empty(); }

    // Called after the overlays are gone.
    std::function<void(const x11::WindowInfo&)> onPick;
    std::function<void()> onDismiss;

    const std::optional<Hovered>& hovered() const { return hovered_; }
    // The icon of the hovered window, null when it gives none.
    const QImage& hoveredIcon() const { return hoveredIcon_; }
    const std::vector<WindowPickOverlay*>& overlays() const { return overlays_; }

    // Sets the hovered window from the pointer position, using the stack read last.
    void updateHover();
    // Reads the windows afresh and picks the one under the pointer, or closes without a choice.
    void click();
    // Closes without a choice.
    void dismiss();
    // The keyboard's way: hovers the next (or previous) candidate on screen, front to back.
    void hoverNext(int direction);
    // Picks the hovered window, if any.
    void pickHovered();

private:
    void setCandidates(const std::vector<x11::WindowInfo>& windows);
    void readStack();
    void setHovered(std::optional<Hovered> hovered);
    bool isCandidate(std::uint32_t id) const { return candidates_.count(id) != 0; }
    void pointerMoved(QPoint global);

    std::vector<WindowPickOverlay*> overlays_;
    std::map<std::uint32_t, x11::WindowInfo> candidates_;
    std::vector<windowpick::StackEntry> stack_;
    std::optional<Hovered> hovered_;
    QImage hoveredIcon_;
    std::optional<x11::Connection> connection_;
    std::unique_ptr<overlay::GlobalInput> input_;
    overlay::KeyboardLoan keyboard_;
    const WindowPickOverlay* pointerOverlay_ = nullptr;
};

} // namespace qc
