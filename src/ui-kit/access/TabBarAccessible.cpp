/*
 * Stands in for the tabs of a QTabBar, which have no widgets of their own, by registering a part
 * for each one asked for. tabs_ holds only the ids of those parts, and a part's position in it is
 * its tab's index; child() extends the list while indexOfChild() and the destructor read it. The
 * parts look up text, place and selection in the bar at each call, so a renamed tab needs no
 * update here.
 */
#include "ui-kit/access/TabBarAccessible.h"

#include "ui-kit/access/PartAccessible.h"

#include <QTabBar>

namespace qc {

TabBarAccessible::TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

TabBarAccessible::~TabBarAccessible()
{
    for (QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
}

QTabBar* TabBarAccessible::bar() const { return static_cast<QTabBar*>(widget()); }

int TabBarAccessible::childCount() const { return bar()->count(); }

QAccessibleInterface* TabBarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) return nullptr;
    QTabBar* tabs = bar();
    // Fills every gap up to `index`: asking an empty list for child 3 registers 0, 1, 2 and 3, so
    // that position and tab index stay equal.
    while (int(tabs_.size()) <= index) {
        const int i = int(tabs_.size());
        PartTraits part;
        part.role = QAccessible::PageTab;
        part.name = [tabs, i] { return QString(tabs->tabText(i)).remove(QLatin1Char('&')); };
        part.rect = [tabs, i] { return QRectF(tabs->tabRect(i)); };
        part.selected = [tabs, i] { return std::optional<bool>(tabs->currentIndex() == i); };
        part.press = [tabs, i] { tabs->setCurrentIndex(i); };
        part.focused = [tabs, i] { return tabs->hasFocus() && tabs->currentIndex() == i; };
        tabs_.push_back(registerPart(tabs, std::move(part)));
    }
    return QAccessible::accessibleInterface(tabs_[std::size_t(index)]);
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The list can be shorter than the bar (tabs not asked for yet) or longer (tabs since
    // removed), hence both bounds.
    for (int i = 0; i < int(tabs_.size()) && i < childCount(); ++i)
        if (QAccessible::accessibleInterface(tabs_[std::size_t(i)]) == child) return i;
    return -1;
}

QAccessibleInterface* TabBarAccessible::childAt(int x, int y) const
{
    const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
    const int index = bar()->tabAt(local);
    return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface* TabBarAccessible::focusChild() const
{
    // With no current tab the index is -1, which child() answers with null.
    return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
}

QString TabBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && bar()->currentIndex() >= 0)
        return QString(bar()->tabText(bar()->currentIndex())).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(t);
}

}  // namespace qc
