#pragma once

#include <QPointer>
#include <QWidget>

namespace qc::overlay {

// The keyboard a picker's overlay takes when it opens, handed back when the picker closes
// without a choice: to the window of this application that had it (the capture bar, reached
// with its global key, or an editor), with the focus on the control that had it there. The
// ring of keyboard focus shows again as it did. A window that otherwise never takes the focus
// (the capture bar) is let take it for this once. Main thread only.
class KeyboardLoan {
public:
    // Notes the window that has the keyboard now. While an overlay has it (a picker opening
    // again over itself) the window noted first stays the one to hand it back to.
    void take();
    // Hands the keyboard back to the window noted, when it is still on screen, and forgets it.
    void giveBack();
    // The picker ended with a choice that puts the keyboard elsewhere.
    void forget();

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace qc::overlay
