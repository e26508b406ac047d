/*
 * Presents a menu's button as a combo box with read-only text. The label is read from the button
 * on each call, so no stored copy can go stale, and the length, the substrings and the attribute
 * range all derive from shown().
 */
#include "ui-kit/access/MenuButtonAccessible.h"

#include "ui-kit/rows/MenuLabel.h"

#include <algorithm>

namespace qc {

MenuButtonAccessible::MenuButtonAccessible(MenuLabel* button)
    : ControlAccessible(button, {QAccessible::ComboBox, [button] { return button->labelText(); },
                                 [button] { return button->labelText(); }, {}, [button] { button->click(); }}),
      button_(button)
{
}

void* MenuButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return ControlAccessible::interface_cast(type);
}

QString MenuButtonAccessible::shown() const { return button_->labelText(); }

QString MenuButtonAccessible::text(int startOffset, int endOffset) const
{
    const QString all = shown();
    const int start = std::clamp(startOffset, 0, int(all.size()));
    // A negative end means up to the end of the text, and an end before the start yields an empty
    // string: for "Snappy", (2, -1) gives "appy" and (4, 2) gives "".
    const int end = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
    return all.mid(start, end - start);
}

int MenuButtonAccessible::characterCount() const { return int(shown().size()); }

// Whatever the offset, the answer is the whole control's rectangle.
QRect MenuButtonAccessible::characterRect(int) const { return rect(); }

QString MenuButtonAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = std::max(offset, characterCount());
    return {};
}

}  // namespace qc
