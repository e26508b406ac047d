/*
 * Keeps one overlay per screen and holds the area and ratio they share. Gestures and arrow keys
 * end in commit and keyStep, which run the new rectangle through region::committed, store it with
 * setRegion and then report it through onChange. setRegion redraws each overlay and then redoes
 * which parts take the mouse; pointer moves and button releases redo the latter too. The windows
 * are held as plain pointers, so hide() has to detach and retire each one before the list is
 * emptied.
 */
#include "captureui/region/RegionPicker.h"

#include "captureui/overlay/GlobalInput.h"
#include "captureui/overlay/ScreenSpace.h"
#include "captureui/region/RegionOverlay.h"
#include "platform/x11/Displays.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace qc {

RegionPicker::RegionPicker() = default;

RegionPicker::~RegionPicker()
{
    hide();
}

void RegionPicker::show()
{
    // Has to come before focusUnderPointer below, which moves the keyboard to an overlay; the loan
    // is meant to note the window that had it until then.
    keyboard_.take();
    hide();
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* window = new RegionOverlay(*this, screen->geometry());
        windows_.push_back(window);
        window->refresh();
        window->showOnTop();
    }
    overlay::OverlayWindow::focusUnderPointer({windows_.begin(), windows_.end()});
    updatePassThrough();
    overlay::GlobalInput::Callbacks callbacks;
    callbacks.pointerMoved = [this](QPoint) { updatePassThrough(); };
    // Presses are ignored: the stacking and the input zones are put right on release, when no drag
    // is under way.
    callbacks.primaryButton = [this](QPoint, bool down) {
        if (down)
            return;
        // A click into another application raises its window above the overlays.
        for (RegionOverlay* window : windows_)
            window->raiseOnTop();
        updatePassThrough();
    };
    // Escape counts only on the overlays themselves (see RegionOverlay): the picker stays up while
    // the user works in other windows, this application's included.
    input_ = std::make_unique<overlay::GlobalInput>(std::move(callbacks), overlay::GlobalInput::Escape::none);
}

void RegionPicker::hide()
{
    // Goes first, so that no input callback reaches the overlays while they are taken down.
    // Emptying the list frees nothing, as it holds plain pointers.
    input_.reset();
    for (RegionOverlay* window : windows_) {
        window->detach();
        window->retire();
    }
    windows_.clear();
}

void RegionPicker::setRegion(std::optional<QRectF> region)
{
    region_ = region;
    refreshOverlays();
    updatePassThrough();
}

void RegionPicker::setRatio(CaptureRatio ratio)
{
    // The area itself keeps its shape; the new ratio takes effect with the next commit or keyStep.
    ratio_ = ratio;
    refreshOverlays();
}

void RegionPicker::refreshOverlays()
{
    for (RegionOverlay* window : windows_)
        window->refresh();
}

void RegionPicker::commit(const RegionOverlay& from, const QRectF& local)
{
    // `local` is relative to the overlay's own screen. When nothing comes back, the old area stays
    // and onChange is not called.
    const auto rect = region::committed(local, from.view().bounds, ratio_ != CaptureRatio::free);
    if (!rect)
        return;
    const QRectF global = overlay::localToGlobal(*rect, from.screen());
    // Stored before the callback runs, so a handler that reads region() already sees the new area.
    setRegion(global);
    if (onChange)
        onChange(global);
}

void RegionPicker::keyStep(const RegionOverlay& from, QPointF step, bool resize)
{
    // The keys work on the area wherever it is, kept on the screen that shows it; without one
    // they first put one on the screen that has the keyboard. Global space, so "up" is up.
    const RegionOverlay* holder = &from;
    // The area may lie on another screen than the one with the keyboard. If it spans several, the
    // last overlay in the list that meets it is used; if it meets none, the key does nothing.
    if (region_ && !region_->intersects(from.screen())) {
        holder = nullptr;
        for (const RegionOverlay* window : windows_)
            if (region_->intersects(window->screen()))
                holder = window;
    }
    if (holder == nullptr)
        return;
    const QRectF moved = region_ ? region::keyStep(*region_, step, resize, holder->screen(), ratio_)
                                 : region::startingArea(holder->screen(), ratio_);
    const auto rect = region::committed(moved, holder->screen(), ratio_ != CaptureRatio::free);
    // A step that leaves the area as it was causes neither a redraw nor an onChange.
    if (!rect || rect == region_)
        return;
    setRegion(*rect);
    if (onChange)
        onChange(*rect);
}

// Unlike dismiss, this does not call onDismiss, so the owner hears nothing from here.
void RegionPicker::finish()
{
    hide();
    keyboard_.giveBack();
}

void RegionPicker::clearFromGesture()
{
    setRegion(std::nullopt);
    if (onChange)
        onChange(std::nullopt);
}

void RegionPicker::unlock()
{
    if (onUnlock)
        onUnlock();
}

// The callback comes last, so its handler finds showing() false and the keyboard already handed
// back.
void RegionPicker::dismiss()
{
    hide();
    keyboard_.giveBack();
    if (onDismiss)
        onDismiss();
}

void RegionPicker::updatePassThrough()
{
    // A gesture in progress keeps its overlay.
    if (input_ && input_->primaryDown())
        return;
    // Asked as well as input_, which is still null when show() first calls this.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        return;
    const QPoint pointer = QCursor::pos();
    for (RegionOverlay* window : windows_) {
        window->setInputZone(window->takeRegion());
        window->pointerAt(pointer, false);
    }
}

// The primary screen's height is read at each call, so a rectangle converted before that height
// changes does not come back the same through toGlobal.
QRectF RegionPicker::toFlipped(const QRectF& global)
{
    return overlay::flip(global, overlay::primaryScreenHeight());
}

QRectF RegionPicker::toGlobal(const QRectF& flipped)
{
    return overlay::flip(flipped, overlay::primaryScreenHeight());
}

std::optional<std::uint32_t> RegionPicker::displayID(const QScreen* screen)
{
    // Null when Qt does not run on X11, for instance on Wayland; there is then no output to look
    // up.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (screen == nullptr || x11 == nullptr || x11->display() == nullptr)
        return std::nullopt;
    for (const x11::DisplayInfo& display : x11::displays(x11->display())) {
        if (QString::fromStdString(display.name) == screen->name())
            return display.id;
    }
    return std::nullopt;
}

} // namespace qc
