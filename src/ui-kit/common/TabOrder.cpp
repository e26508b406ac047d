#include "ui-kit/common/TabOrder.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace qc {

namespace {

bool isTabStop(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy(); }

}  // namespace

void placeTabStopsAfter(QWidget* after, QWidget* container)
{
    if (!after || !container) return;
    std::vector<QWidget*> stops;
    if (isTabStop(container)) stops.push_back(container);
    for (QWidget* child : container->findChildren<QWidget*>())
        if (isTabStop(child) && child->window() == container->window()) stops.push_back(child);
    const auto placeOf = [container](QWidget* w) { return w == container ? QPoint(0, 0) : w->mapTo(container, QPoint(0, 0)); };
    std::stable_sort(stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = placeOf(a), pb = placeOf(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QWidget* previous = after;
    for (QWidget* stop : stops) {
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
