#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qc {

// The keyboard a window or dialog takes when it opens, handed back when it closes: to the window
// of this application that had it (the capture bar, reached with its global key, or an editor),
// with the focus on the control that had it there, and the ring of keyboard focus showing again
// as it did. A window that otherwise never takes the focus (the capture bar) is let take it for
// this once. Without it the keyboard lands nowhere when the window manager will not give it to
// a window that refuses the focus. Main thread only.
class KeyboardLoan {
public:
    // Notes the window that has the keyboard now. A window `ownWindow` accepts is the borrower's
    // own (the window opened again over itself, one overlay of several): the window noted
    // before stays the one to hand it back to.
    void take(const std::function<bool(const QWidget*)>& ownWindow = {});
    // Hands the keyboard back to the window noted, when it is still on screen, and forgets it.
    void giveBack();
    // The borrower ended with a choice that puts the keyboard elsewhere.
    void forget();

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace qc
