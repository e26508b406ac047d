#include "captureui/overlay/KeyboardLoan.h"

#include "captureui/overlay/OverlayWindow.h"

#include <QApplication>
#include <QWindow>

namespace qc::overlay {

void KeyboardLoan::take()
{
    QWidget* active = QApplication::activeWindow();
    if (dynamic_cast<OverlayWindow*>(active) != nullptr)
        return;
    window_ = active;
    focus_ = active != nullptr ? active->focusWidget() : nullptr;
}

void KeyboardLoan::giveBack()
{
    const QPointer<QWidget> window = window_;
    const QPointer<QWidget> focus = focus_;
    forget();
    if (!window || !window->isVisible())
        return;
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    // The window's focus goes back to the control when the window is active again; the control
    // keeps how it got the focus, and with it whether its ring shows.
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

void KeyboardLoan::forget()
{
    window_.clear();
    focus_.clear();
}

} // namespace qc::overlay
