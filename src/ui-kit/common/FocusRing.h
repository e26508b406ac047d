#pragma once

#include "ui-kit/common/Shape.h"

class QPainter;
class QWidget;

namespace qc {

// Follows how `control` gets the keyboard focus, so that its focus ring shows when the focus
// came from the keyboard (Tab, a shortcut, the program) and not after a click. It also lets
// Return and Enter press a button while it shows the ring, as Space does.
void trackKeyboardFocus(QWidget* control);

// Marks a button that is a choice rather than an action (a tile of a group): Return chooses it
// and goes on to the window's default action, as a click followed by Return would, instead of
// being taken by the button alone.
void chooseAndGoOnWithReturn(QWidget* control);

// Whether `control` has the focus and got it from the keyboard.
bool showsFocusRing(const QWidget* control);

// Hides the ring of a control that keeps the focus: the person went on with the mouse.
void forgetKeyboardFocus(QWidget* control);

// Marks a control that uses the arrow keys (and Home and End) itself while it has the focus, so
// that a window's own arrow keys leave them to it. Qt's sliders, lists, radio buttons and
// choice boxes take them without the mark.
void takeArrowKeys(QWidget* control);
bool takesArrowKeys(const QWidget* control);

// How far a control's text keeps in from its edges so that the ring, drawn inside them, leaves
// it whole: the ring, its dark inner line and a gap.
constexpr int kFocusRingRoom = 5;

// The accent ring of keyboard focus, drawn on the control's own shape, inside its bounds.
void paintFocusRing(QPainter& painter, const Shape& shape, const QRectF& bounds);

// Draws the ring of `control`'s keyboard focus in `shape` above everything inside it, for a
// control that does not draw itself whole (a panel covered by its parts, a widget of Qt's own):
// a cover that lets the mouse through, kept over the control's whole area and its later parts.
// It tracks how the focus came, as trackKeyboardFocus does.
void coverWithFocusRing(QWidget* control, const Shape& shape);

}  // namespace qc
