/*
 * Answers screen readers by asking the widget and the functions in its traits afresh at each call,
 * so no copy of a name, value or state has to be kept up to date. A trait left empty adds nothing,
 * and what isn't handled here goes to QAccessibleWidget. Presses and menus run the same traits
 * that decide which actions are offered.
 */
#include "ui-kit/access/ControlAccessible.h"

#include "ui-kit/access/KeyFreeText.h"
#include "ui-kit/access/ScreenPixels.h"

#include <QTextDocumentFragment>
#include <QWidget>

namespace qc {

QString plainText(const QString& toolTip)
{
    // Text without this opening is returned as it is, even if it holds angle brackets.
    if (!toolTip.startsWith(QLatin1String("<qt>"))) return toolTip;
    return QTextDocumentFragment::fromHtml(toolTip).toPlainText();
}

// The base is built first, so the role is read before the traits are moved from.
ControlAccessible::ControlAccessible(QWidget* widget, Traits traits)
    : QAccessibleWidget(widget, traits.role), traits_(std::move(traits))
{
}

QString ControlAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() && traits_.fallbackName ? traits_.fallbackName() : name;
    }
    case QAccessible::Value: return traits_.value ? traits_.value() : QString();
    case QAccessible::Description: {
        // A description given by hand comes first. Where there is no tooltip either, the value
        // is also given as the description, which is what screen readers read for a control
        // that holds a text rather than a number.
        if (!widget()->accessibleDescription().isEmpty()) return widget()->accessibleDescription();
        // A tooltip with nothing left after withoutKeys counts as none, and the value is tried
        // next.
        const QString tip = withoutKeys(plainText(widget()->toolTip()));
        if (!tip.isEmpty()) return tip;
        return traits_.value ? traits_.value() : QString();
    }
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State ControlAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // A property never set is invalid and leaves the control not expandable, while one set to
    // false makes it expandable and collapsed.
    if (const QVariant expanded = widget()->property(kExpandedProperty); expanded.isValid()) {
        s.expandable = true;
        s.expanded = expanded.toBool();
        s.collapsed = !expanded.toBool();
    }
    if (traits_.checked) {
        // The function may also give no answer, which leaves the control not checkable; false
        // makes it checkable but off.
        if (const auto on = traits_.checked()) {
            s.checkable = true;
            s.checked = *on;
        }
    }
    if (traits_.selected) {
        if (const auto chosen = traits_.selected()) {
            s.selectable = true;
            s.selected = *chosen;
        }
    }
    // Comes after the trait, so where both are given the property decides.
    if (const QVariant chosen = widget()->property(kSelectedProperty); chosen.isValid()) {
        s.selectable = true;
        s.selected = chosen.toBool();
    }
    return s;
}

QRect ControlAccessible::rect() const
{
    return screenPixels(widget(), QAccessibleWidget::rect());
}

QStringList ControlAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Put first, ahead of the inherited actions. Having a checked function is enough to call it a
    // toggle, whatever that function returns.
    if (traits_.press && widget()->isEnabled()) names.prepend(traits_.checked ? toggleAction() : pressAction());
    if (traits_.showMenu && widget()->isEnabled() && !names.contains(showMenuAction())) names.append(showMenuAction());
    return names;
}

void ControlAccessible::doAction(const QString& action)
{
    // Either name works, whichever was offered. Enabled is asked again, since the control may have
    // been disabled after its actions were listed.
    if ((action == pressAction() || action == toggleAction()) && traits_.press && widget()->isEnabled()) {
        traits_.press();
        return;
    }
    if (action == showMenuAction() && traits_.showMenu && widget()->isEnabled()) {
        traits_.showMenu();
        return;
    }
    QAccessibleWidget::doAction(action);
}

}  // namespace qc
