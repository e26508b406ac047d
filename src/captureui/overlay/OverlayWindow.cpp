/*
 * Puts a see-through window over a screen and tells the X server, through shapes, which part of it
 * takes clicks and, without compositing, which part exists. Both zones are stored in widget
 * coordinates and sent together by one function, which converts them to device pixels. The visible
 * zone is read from a rendering of the widget, so a changed drawing has to pass through `redraw`.
 * Pointer positions come in from the caller and matter only when nothing blends the window.
 */
#include "captureui/overlay/OverlayWindow.h"

#include "platform/x11/Compositing.h"
#include "platform/x11/Rect.h"
#include "platform/x11/Shapes.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <X11/Xlib.h>

#include <cmath>
#include <vector>

namespace qc::overlay {

namespace {

::Display* qtDisplay()
{
    // Null before the application object exists or on a platform other than X11; the callers then
    // leave out their X requests.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

// Rounds outwards, so a fractional scale never loses an edge: at ratio 1.5, x 1 with width 1 runs
// from floor(1.5) = 1 to ceil(3) = 3, two pixels wide.
std::vector<x11::Rect> devicePixels(const QRegion& region, double ratio)
{
    std::vector<x11::Rect> rects;
    for (const QRect& r : region) {
        const int x0 = int(std::floor(r.x() * ratio)), y0 = int(std::floor(r.y() * ratio));
        const int x1 = int(std::ceil((r.x() + r.width()) * ratio)), y1 = int(std::ceil((r.y() + r.height()) * ratio));
        rects.push_back(x11::Rect{x0, y0, x1 - x0, y1 - y0});
    }
    return rects;
}

} // namespace

bool compositingManagerRunning()
{
    ::Display* display = qtDisplay();
    return display != nullptr && x11::compositingManagerRunning(display);
}

OverlayWindow::OverlayWindow(const QRect& screenGeometry, const QString& accessibleName)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    // Without an X display the window counts as composited, which switches off both the bounding
    // shape and the pointer grab.
    composited_ = qtDisplay() == nullptr || compositingManagerRunning();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(accessibleName);
    setWindowTitle(accessibleName);
    setGeometry(screenGeometry);
}

OverlayWindow::~OverlayWindow()
{
    releasePointer();
}

std::uint32_t OverlayWindow::xWindow() const
{
    if (qtDisplay() == nullptr)
        return 0;
    // `winId` is not const because it creates the native window on first use, so this getter can
    // create it too.
    return std::uint32_t(const_cast<OverlayWindow*>(this)->winId());
}

void OverlayWindow::showOnTop()
{
    // The shapes go on before the window is mapped, so it never covers the screen whole.
    winId();
    // On a composited screen `redraw` returns before it reaches the zones, hence the separate
    // `applyZones` call after it.
    redraw();
    applyZones();
    show();
    raiseOnTop();
}

void OverlayWindow::raiseOnTop()
{
    if (isVisible())
        raise();
}

void OverlayWindow::stackAbove(std::uint32_t sibling)
{
    ::Display* display = qtDisplay();
    if (display == nullptr || !isVisible() || sibling == 0)
        return;
    XWindowChanges changes{};
    changes.sibling = Window(sibling);
    changes.stack_mode = Above;
    // A sibling that has just gone makes the request fail; the next call tries again.
    XConfigureWindow(display, Window(xWindow()), CWSibling | CWStackMode, &changes);
    // Xlib buffers requests; without the flush this one could wait until something else sends the
    // buffer.
    XFlush(display);
}

void OverlayWindow::setInputZone(const QRegion& zone)
{
    if (zone == inputZone_)
        return;
    inputZone_ = zone;
    applyZones();
}

void OverlayWindow::redraw()
{
    update();
    if (composited_)
        return;
    const double ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // The flags leave out the window background, so pixels the widget does not paint keep alpha 0
    // and drop out of the mask.
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    // Faint edge pixels would show as dark specks on a screen that cannot blend them.
    QRegion visible(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
    // The mask is in device pixels, the zone in widget ones. At ratio 2, x 3 with width 4 becomes
    // 1.5 to 3.5, which is widened to 1 to 4.
    if (ratio != 1) {
        QRegion scaled;
        for (const QRect& r : visible)
            scaled += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
        visible = scaled;
    }
    if (visible == visibleZone_)
        return;
    visibleZone_ = visible;
    applyZones();
}

void OverlayWindow::applyZones()
{
    ::Display* display = qtDisplay();
    // Asking for the X window here would create it too early; the zones stay stored until
    // `showOnTop` sends them.
    if (display == nullptr || !testAttribute(Qt::WA_WState_Created))
        return;
    const auto window = xWindow();
    const double ratio = devicePixelRatioF();
    x11::setInputShape(display, window, devicePixels(inputZone_, ratio));
    if (!composited_)
        x11::setBoundingShape(display, window, devicePixels(visibleZone_, ratio));
    XFlush(display);
}

void OverlayWindow::pointerAt(QPoint global, bool buttonDown)
{
    if (composited_ || !isVisible())
        return;
    // Both tests are needed, since a zone may be set larger than the window itself.
    const bool inside = inputZone_.contains(mapFromGlobal(global)) && geometry().contains(global);
    if (inside && !grabbing_) {
        // The server refuses a grab while another client holds one; the next move tries again.
        if (windowHandle() != nullptr && windowHandle()->setMouseGrabEnabled(true)) {
            grabMouse();
            grabbing_ = true;
        }
    } else if (!inside && grabbing_ && !buttonDown) {
        releasePointer();
    }
}

void OverlayWindow::retire()
{
    releasePointer();
    hide();
    deleteLater();
}

void OverlayWindow::focusUnderPointer(const std::vector<OverlayWindow*>& overlays)
{
    if (overlays.empty())
        return;
    const QPoint pointer = QCursor::pos();
    OverlayWindow* key = overlays.front();
    for (OverlayWindow* overlay : overlays) {
        if (overlay->geometry().contains(pointer)) {
            key = overlay;
            break;
        }
    }
    key->activateWindow();
    key->setFocus(Qt::ActiveWindowFocusReason);
}

// Does nothing without a grab, so `retire` and the destructor can both call it.
void OverlayWindow::releasePointer()
{
    if (!grabbing_)
        return;
    releaseMouse();
    grabbing_ = false;
}

} // namespace qc::overlay
