#pragma once

#include <QKeyEvent>

namespace qc::bar {

// The keys that open a control's menu from the keyboard, as a right click does with the mouse:
// the Menu key, Shift+F10 and Alt+Down.
inline bool asksForMenu(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && held == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier) ||
           (key->key() == Qt::Key_Down && held == Qt::AltModifier);
}

} // namespace qc::bar
