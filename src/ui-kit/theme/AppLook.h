#pragma once

class QApplication;
class QPalette;

namespace qc {

// The palette every window of the application takes: built from Theme alone, with no colour
// from the desktop's own theme, so menus, tooltips and any stock widget share the dark look.
QPalette kitPalette();

// Sets the application's look at start-up, before any window is made: the Fusion style (which
// draws menus and tooltips from the palette rather than from the desktop's theme), the kit
// palette, the interface face for menus and tooltips, and the kit's accessibility for its
// controls. Main thread.
void applyKitLook(QApplication& app);

}  // namespace qc
