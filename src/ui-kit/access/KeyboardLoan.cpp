#include "ui-kit/access/KeyboardLoan.h"

#include <QApplication>
#include <QWindow>

namespace qc {

void KeyboardLoan::take(const std::function<bool(const QWidget*)>& ownWindow)
{
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && ownWindow && ownWindow(active))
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
    // keeps how it got the focus, and with it whether its ring shows. A control gone from view
    // meanwhile (the idle bar's Record once the take runs) leaves the window's first control.
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

void KeyboardLoan::forget()
{
    window_.clear();
    focus_.clear();
}

} // namespace qc
