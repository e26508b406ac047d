#pragma once

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace qc::overlay {

// A frameless window that covers one screen above the other windows, outside the window
// manager's reach (override-redirect), with a transparent background. It belongs to this
// process, so the screen recorder keeps it out of every recording.
//
// Where it takes the pointer is its input zone; everywhere else clicks reach the windows beneath
// (an X input shape). Translucency needs a compositing manager: without one, the window exists
// only where it draws (its visible zone, an X bounding shape), so the transparent rest never
// shows as black, and because the bounding shape also bounds input, the window takes the pointer
// in its input zone by a pointer grab while the pointer is there (see `pointerAt`).
//
// Zones are in the widget's own coordinates. Main thread only.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWindow(const QRect& screenGeometry, const QString& accessibleName);
    ~OverlayWindow() override;

    // Whether a compositing manager blended this window's translucent pixels when it was made.
    bool composited() const { return composited_; }
    // Shows the window at the top of the stack and applies its zones.
    void showOnTop();
    // Raises it again: windows the window manager raises go above override-redirect ones.
    void raiseOnTop();
    // Puts it directly above another top-level window (a frame from the window list).
    void stackAbove(std::uint32_t sibling);

    void setInputZone(const QRegion& zone);
    const QRegion& inputZone() const { return inputZone_; }
    // Redraws the window and, without a compositing manager, makes it exist only where the
    // drawing is at least half opaque, read from the drawing itself. Call after every change of
    // what the window shows.
    void redraw();

    // Without a compositing manager: takes the pointer (grab) while `global` lies in the input
    // zone, lets it go when it leaves, and keeps it while a button is down. With one, the input
    // shape does this by itself and the call does nothing.
    void pointerAt(QPoint global, bool buttonDown);
    bool holdsPointer() const { return grabbing_; }
    void releasePointer();

    // The X window, 0 on a platform without one.
    std::uint32_t xWindow() const;

    // Lets go of the pointer, hides the window and deletes it once control is back in the event
    // loop, since closing often starts from one of the window's own event handlers.
    void retire();
    // Gives the keyboard to the overlay under the pointer, else to the first one.
    static void focusUnderPointer(const std::vector<OverlayWindow*>& overlays);

private:
    void applyZones();

    bool composited_ = true;
    bool grabbing_ = false;
    QRegion inputZone_;
    QRegion visibleZone_;
};

// Whether a compositing manager runs on the display Qt uses; false without an X display.
bool compositingManagerRunning();

} // namespace qc::overlay
