#pragma once

#include "ui-kit/access/ControlAccessible.h"

#include <QAccessibleInterface>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace qc {

// What a part of a control (a segment, an axis) tells screen readers. Rectangles are in the
// control's own coordinates; a part with a value is adjustable like a slider.
struct PartTraits {
    QAccessible::Role role = QAccessible::RadioButton;
    std::function<QString()> name;
    // What the part is drawn as, beyond its name; none when it is plain.
    std::function<QString()> description;
    std::function<QRectF()> rect;
    std::function<std::optional<bool>()> checked;
    // One choice among the control's parts: selectable, and selected while chosen.
    std::function<std::optional<bool>()> selected;
    // A part the keyboard can rest on: whether it has it now.
    std::function<bool()> focused;
    std::function<void()> press;
    struct Value {
        std::function<double()> current;
        std::function<void(double)> set;
        double minimum = 0;
        double maximum = 1;
        double step = 0;
    };
    std::optional<Value> value;
};

// Registers a part of `owner` with Qt, which keeps it until deleteAccessibleInterface.
QAccessible::Id registerPart(QWidget* owner, PartTraits traits);

// A control made of parts that screen readers see as its children.
class CompositeAccessible : public ControlAccessible {
public:
    CompositeAccessible(QWidget* widget, Traits traits, std::vector<PartTraits> parts);
    ~CompositeAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    std::vector<QAccessible::Id> parts_;
};

}  // namespace qc
