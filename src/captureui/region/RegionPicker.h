#pragma once

#include "capture/ratio/CaptureRatio.h"
#include "captureui/overlay/KeyboardLoan.h"

#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace qc::overlay {
class GlobalInput;
}

namespace qc {

class RegionOverlay;

// Lets the user choose the area of the screen to record. While shown, every screen carries an
// overlay that outlines the area with its size and a move handle, dims the rest (with a
// compositing manager) and lets the user draw a new area, move it or drag its edges, optionally
// locked to a ratio. Outside the area the overlays let the mouse through. Escape in an overlay
// closes them. From the keyboard, an arrow key puts an area in the middle of a screen without
// one; the arrow keys move it, with Shift they resize it (Ctrl: ten points a step), and Return
// closes the overlays with the area kept. Closing by a key hands the keyboard back to the
// window of this application that had it when the picker opened.
//
// Rectangles are global: virtual-desktop points, origin top-left, y downwards.
// Main thread only; the owner keeps one for the application's life.
class RegionPicker {
public:
    RegionPicker();
    ~RegionPicker();
    RegionPicker(const RegionPicker&) = delete;
    RegionPicker& operator=(const RegionPicker&) = delete;

    // Opens one overlay per screen (again, when already shown).
    void show();
    // Closes the overlays; region, ratio and callbacks stay. Safe when hidden.
    void hide();
    bool showing() const { return !windows_.empty(); }

    const std::optional<QRectF>& region() const { return region_; }
    // Redraws the overlays and redoes which parts take the mouse. Does not call onChange.
    void setRegion(std::optional<QRectF> region);
    CaptureRatio ratio() const { return ratio_; }
    void setRatio(CaptureRatio ratio);

    // The user clicked the size label while a ratio is locked.
    std::function<void()> onUnlock;
    // Every committed step of a gesture, with the new area, or nothing when it was removed.
    std::function<void(std::optional<QRectF>)> onChange;
    // Escape closed the overlays.
    std::function<void()> onDismiss;

    // Global space to the y-upwards space mirrored about the primary screen's height, and back
    // (the same mirror).
    static QRectF toFlipped(const QRectF& global);
    static QRectF toGlobal(const QRectF& flipped);
    // The RandR output id of a screen, as the display list gives it; nothing when the display
    // list does not name the screen.
    static std::optional<std::uint32_t> displayID(const QScreen* screen);

    // The overlays while shown, in screen order.
    const std::vector<RegionOverlay*>& windows() const { return windows_; }

private:
    friend class RegionOverlay;
    void commit(const RegionOverlay& from, const QRectF& local);
    void keyStep(const RegionOverlay& from, QPointF step, bool resize);
    // Return: the overlays close, the area stays.
    void finish();
    void clearFromGesture();
    void unlock();
    void dismiss();
    void updatePassThrough();
    void refreshOverlays();

    std::vector<RegionOverlay*> windows_;
    std::unique_ptr<overlay::GlobalInput> input_;
    overlay::KeyboardLoan keyboard_;
    std::optional<QRectF> region_;
    CaptureRatio ratio_ = CaptureRatio::free;
};

} // namespace qc
