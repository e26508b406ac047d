#pragma once

#include <QVariant>

#include <optional>

class QWidget;

namespace qc {

// Makes the kit's controls known to screen readers: each gets a role, its name, its value where
// it holds one, and its checked or selected state; the segmented picker and the anchor pad
// expose their segments and axes as parts of their own, a tab row its tabs; a window of no kind
// of its own is a window, not a pane. Call once, from the main thread, after the application
// is made; applyKitLook does.
void installKitAccessibility();

// Marks a control that shows or hides a part (a disclosure) as expandable, expanded or not, and
// tells screen readers when that changes.
void setExpanded(QWidget* control, bool expanded);

// Marks a button of no kit kind (a rail of panel buttons, say) as one choice among several, so
// that screen readers hear which is chosen; call before the button is first named or shown,
// when its accessible interface is made. setSelected then says whether it is the chosen one.
void markSelectable(QWidget* button);
void setSelected(QWidget* button, bool selected);

// Tell screen readers that a control's checked or selected state, or its value, changed.
void notifyCheckedChange(QWidget* control);
// Tell screen readers that this control, or its part `part`, is now the chosen one of its kind
// (the "selected" state change they follow).
void notifySelected(QWidget* control, std::optional<int> part = std::nullopt);
void notifyValueChange(QWidget* control, const QVariant& value);
// Tell screen readers that the keyboard now rests on this part of a control of parts (the
// chosen segment of a focused segmented control), as on a radio button of a group: the part
// must report itself focused (its `focused` trait).
void notifyFocusedPart(QWidget* control, int part);

// Give a widget this accessible name or description, telling screen readers only when it
// differs from the one it has: each set is an event on the accessibility bus, and a view that
// refreshes with every microphone level would otherwise send hundreds a second that change
// nothing, until the screen reader drops the ones that matter. A change of the control that has
// the keyboard is also announced (see sayFocusedChange).
void setScreenReaderName(QWidget* widget, const QString& name);
void setScreenReaderDescription(QWidget* widget, const QString& description);

}  // namespace qc
