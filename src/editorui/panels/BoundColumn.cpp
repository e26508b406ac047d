/*
 * Keeps a vertical list of rows in step with the model by asking stored closures again on each
 * refresh. A refresh first remakes a row whose key text has changed, then settles its visibility,
 * and lets only visible rows read their values. Nested columns and plain containers are reached
 * through refreshKitWidget, which calls back into refresh for a column.
 */
#include "editorui/panels/BoundColumn.h"

#include "ui-kit/common/TabOrder.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"

#include <QApplication>
#include <QBoxLayout>

namespace qc::editorui {

BoundColumn::BoundColumn(int spacing, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
}

QWidget* BoundColumn::add(QWidget* row, std::function<bool()> shown, std::function<void()> refresh)
{
    layout_->addWidget(row);
    items_.push_back(Item{row, std::move(shown), std::move(refresh), {}, {}, {}});
    // Runs after the row has joined the layout: showing a widget that has no parent would open it
    // as a window of its own.
    if (items_.back().shown) row->setVisible(items_.back().shown());
    return row;
}

void BoundColumn::addRemade(std::function<QString()> key, std::function<QWidget*()> make, std::function<bool()> shown)
{
    Item item{nullptr, std::move(shown), {}, std::move(key), std::move(make), {}};
    // Noting the key now keeps the first refresh from making the row a second time. Both `key` and
    // `make` must be callable, as they are called without a check.
    item.madeFor = item.key();
    item.widget = item.make();
    layout_->addWidget(item.widget);
    if (item.shown) item.widget->setVisible(item.shown());
    items_.push_back(std::move(item));
}

void BoundColumn::remake(Item& item)
{
    QWidget* old = item.widget;
    // Focus and Tab position are read before the swap, while the old row is still shown and in
    // place.
    const bool hadFocus = old->isAncestorOf(QApplication::focusWidget()) || old->hasFocus();
    QWidget* before = tabStopBefore(old);
    item.widget = item.make();
    // replaceWidget hands back the old layout item, which the caller must delete; the old widget
    // itself is not deleted by this.
    delete layout_->replaceWidget(old, item.widget);
    // The new row keeps the old one's place in the Tab order instead of coming last.
    if (before)
        placeTabStopsAfter(before, item.widget);
    old->hide();
    // The old row may be the one whose click brought us here: it goes once that event is over.
    old->deleteLater();
    if (hadFocus) {
        QWidget* next = item.widget;
        for (QWidget* child : item.widget->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus) {
                next = child;
                break;
            }
        next->setFocus(Qt::OtherFocusReason);
    }
}

void BoundColumn::refresh()
{
    // The closures called in this loop must not add rows to this column, since growing items_
    // would invalidate the iteration.
    for (auto& item : items_) {
        if (item.key) {
            const QString key = item.key();
            if (key != item.madeFor) {
                item.madeFor = key;
                remake(item);
            }
        }
        const bool visible = !item.shown || item.shown();
        if (visible) {
            refreshKitWidget(item.widget);
            if (item.refresh) item.refresh();
        }
        item.widget->setVisible(visible);
    }
}

void refreshKitWidget(QWidget* widget)
{
    // Columns go through their own refresh; walking their children instead would also read the
    // hidden rows.
    if (auto* column = dynamic_cast<BoundColumn*>(widget)) return column->refresh();
    if (auto* row = dynamic_cast<ToggleRow*>(widget)) return row->refresh();
    if (auto* row = dynamic_cast<SliderRow*>(widget)) return row->refresh();
    if (auto* row = dynamic_cast<MenuRow*>(widget)) return row->refresh();
    if (auto* tiles = dynamic_cast<ChoiceTiles*>(widget)) return tiles->refresh();
    if (auto* field = dynamic_cast<PixelField*>(widget)) {
        if (!field->hasFocus()) field->refresh();
        return;
    }
    // A plain container (a row of fields, a section): its kit children.
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) refreshKitWidget(w);
}

} // namespace qc::editorui
