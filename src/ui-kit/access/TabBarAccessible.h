#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

class QTabBar;

namespace qc {

// A row of page tabs as screen readers see it: a page tab list whose tabs are selectable, the
// current one selected (and focused only while the row has the keyboard), each pressed to show
// its page. Tabs added later are taken in as they are asked for.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar);
    ~TabBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    // Its own name, or else the shown page's.
    QString text(QAccessible::Text t) const override;

private:
    QTabBar* bar() const;

    mutable std::vector<QAccessible::Id> tabs_;
};

}  // namespace qc
