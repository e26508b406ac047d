#pragma once

#include <QAccessibleWidget>

#include <functional>
#include <optional>

namespace qc {

// A kit control as screen readers see it: a role, the widget's accessible name (or a fallback),
// a value text, a checked state for controls that are on or off, and a press action. A control
// that is one choice among several (a tile) is also selectable, and selected while chosen. A
// control with a menu or popover of its own (what a right click opens) offers that as a second
// action, "ShowMenu".
class ControlAccessible : public QAccessibleWidget {
public:
    struct Traits {
        QAccessible::Role role = QAccessible::Button;
        std::function<QString()> fallbackName;
        std::function<QString()> value;
        std::function<std::optional<bool>()> checked;
        std::function<void()> press;
        std::function<std::optional<bool>()> selected;
        std::function<void()> showMenu;
    };

    ControlAccessible(QWidget* widget, Traits traits);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // Where the control is in pixels of the screen, as screen readers and magnifiers expect.
    QRect rect() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    Traits traits_;
};

// The property a disclosure's expanded state is kept in (see setExpanded).
inline constexpr const char* kExpandedProperty = "qcExpanded";
// The property a button that is one choice of several keeps its selected state in (see
// markSelectable).
inline constexpr const char* kSelectedProperty = "qcSelected";

// Tooltips are kept as escaped markup so Qt shows them literally; screen readers get the text.
QString plainText(const QString& toolTip);

}  // namespace qc
