#pragma once

#include "ui-kit/access/ControlAccessible.h"

namespace qc {

class MenuLabel;

// The capsule of a pop-up menu as screen readers see it: a combo box named by its setting whose
// shown text is the current choice, so that a reader coming to it says both ("Smoothing combo
// box Snappy"). The text is read only; the choice is made in the menu it opens.
class MenuButtonAccessible : public ControlAccessible, public QAccessibleTextInterface {
public:
    explicit MenuButtonAccessible(MenuLabel* button);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using ControlAccessible::text;

private:
    QString shown() const;

    MenuLabel* button_;
};

}  // namespace qc
