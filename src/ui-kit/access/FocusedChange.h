#pragma once

class QWidget;

namespace qc {

// Makes a change of the focused control's name or description heard. Screen readers follow a
// control's name and description while it has the keyboard, but the bus's event for such a
// change carries the control rather than its new text, and Orca cannot speak it: the change
// is told as an announcement instead. Call just before the change; once the turn of the event
// loop is over, the control's new name (or, when only that changed, its description) is
// announced if it still has the keyboard and the text differs from what it was. Several
// changes in one turn (a label and then a name, say) are heard once, as they end. Main thread.
void sayFocusedChange(QWidget* control);

}  // namespace qc
