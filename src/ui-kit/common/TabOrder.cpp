#include "ui-kit/common/TabOrder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace qc {

namespace {

bool isTabStop(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy(); }

// The Tab stops of a part in the order its layouts put them on screen. The layouts' own order,
// not the widgets' places: a part just made is not laid out yet, and a row hidden for now has no
// place at all, yet both are met where their layout puts them once shown.
class LayoutWalk {
public:
    explicit LayoutWalk(QWidget* container) : window_(container->window()) { visit(container); }
    std::vector<QWidget*> stops;

private:
    void visit(QWidget* widget)
    {
        if (!seen_.insert(widget).second)
            return;
        if (isTabStop(widget))
            stops.push_back(widget);
        if (QLayout* layout = widget->layout())
            visit(layout);
        // Children that no layout holds (placed by hand, or over the others) come after, by place.
        std::vector<QWidget*> loose;
        for (QObject* object : widget->children())
            if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow() && child->window() == window_ && !seen_.count(child))
                loose.push_back(child);
        std::stable_sort(loose.begin(), loose.end(), [](const QWidget* a, const QWidget* b) {
            return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
        });
        for (QWidget* child : loose)
            visit(child);
    }

    void visit(QLayout* layout)
    {
        for (QLayoutItem* item : itemsInOrder(layout)) {
            if (QWidget* widget = item->widget()) {
                if (!widget->isWindow())
                    visit(widget);
            } else if (QLayout* inner = item->layout()) {
                visit(inner);
            }
        }
    }

    // A grid's and a form's items by row, then column; a box's in the direction it lays them.
    static std::vector<QLayoutItem*> itemsInOrder(QLayout* layout)
    {
        std::vector<std::tuple<int, int, QLayoutItem*>> items;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            int row = i, column = 0;
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
                QFormLayout::ItemRole role = QFormLayout::LabelRole;
                form->getItemPosition(i, &row, &role);
                column = int(role);
            }
            items.emplace_back(row, column, item);
        }
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return std::make_pair(std::get<0>(a), std::get<1>(a)) < std::make_pair(std::get<0>(b), std::get<1>(b));
        });
        if (auto* box = qobject_cast<QBoxLayout*>(layout);
            box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
            std::reverse(items.begin(), items.end());
        std::vector<QLayoutItem*> ordered;
        for (const auto& entry : items)
            ordered.push_back(std::get<2>(entry));
        return ordered;
    }

    QWidget* window_;
    std::set<QWidget*> seen_;
};

}  // namespace

void placeTabStopsAfter(QWidget* after, QWidget* container)
{
    if (!after || !container) return;
    QWidget* previous = after;
    for (QWidget* stop : LayoutWalk(container).stops) {
        if (stop == previous) continue;
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

QWidget* tabStopBefore(QWidget* widget)
{
    for (QWidget* at = widget->previousInFocusChain(); at && at != widget; at = at->previousInFocusChain())
        if (at != widget && !widget->isAncestorOf(at) && isTabStop(at)) return at;
    return nullptr;
}

}  // namespace qc
