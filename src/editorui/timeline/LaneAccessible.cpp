/*
 * Answers screen readers' questions about the lanes, the timeline and the time readouts. Qt calls
 * the installed factory with a widget, which gets an interface suited to its class. The lane
 * area's interface hands out an object per lane or block, made at the first request and then kept.
 * Such an object holds just the area and an index, and looks its item up in the area's current
 * list whenever it is asked something.
 */
#include "editorui/timeline/LaneAccessible.h"

#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/TimelineAccessible.h"
#include "editorui/timeline/TransportParts.h"

#include "ui-kit/access/ScreenPixels.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>

#include <map>

namespace qc::editorui {

namespace {

// One lane or block; it reads its item afresh on every question, so it follows the edits. A
// handle has its time as value.
class ItemAccessible final : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    // The index is a place in the area's list, not the identity of a block: after an edit that
    // reorders the list, the same object speaks for whatever now stands there.
    ItemAccessible(LaneArea* area, int index) : area_(area), index_(index) {}

    // Valid as long as the area lives. An index past the end of a shortened list stays valid here
    // and is reported as invisible by state().
    bool isValid() const override { return !area_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_ ? area_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return area_ ? QAccessible::queryAccessibleInterface(area_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type != QAccessible::ValueInterface)
            return nullptr;
        // The value interface is offered just for items that have a time in seconds; the others
        // give their value as text.
        const auto it = item();
        return it && it->seconds ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }
    QVariant currentValue() const override
    {
        const auto it = item();
        return it && it->seconds ? QVariant(*it->seconds) : QVariant();
    }
    // Handles move by their keys and drags, never through here.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return {}; }
    QAccessible::Role role() const override
    {
        const auto it = item();
        // A lane is told from a block by its width: in an area 800 wide, an item of 799 or more is
        // a lane. The one pixel of slack allows for rounding.
        return it && it->rect.width() >= area_->width() - 1 ? QAccessible::Grouping : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const auto it = item();
        if (!it) {
            s.invisible = true;
            return s;
        }
        // A lane holds the blocks; it is never selected itself, nor what the keys act on.
        if (role() == QAccessible::Grouping)
            return s;
        s.selectable = true;
        s.selected = it->selected;
        // The timeline keeps the keyboard focus; its selected item is the part the keys act on.
        s.focusable = true;
        const QWidget* focus = QApplication::focusWidget();
        // The keyboard focus must be on a widget that contains the lane area, such as the
        // timeline. Focus on a control elsewhere in the window leaves the selected item unfocused.
        s.focused = it->selected && focus && focus->isAncestorOf(area_);
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        const auto it = item();
        if (!it)
            return {};
        if (t == QAccessible::Name)
            return it->name;
        if (t == QAccessible::Value || t == QAccessible::Description)
            return it->value;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const auto it = item();
        if (!it || !area_)
            return {};
        // Grows to whole pixels, so a thin mark is not lost: from 10.4 to 11.6 becomes 10 to 12.
        const QRect local = it->rect.toAlignedRect();
        return screenPixels(area_, QRect(area_->mapToGlobal(local.topLeft()), local.size()));
    }

private:
    std::optional<LaneArea::Item> item() const
    {
        if (!area_)
            return std::nullopt;
        // The list is built anew for each question, so its length may have changed since this
        // object was made, and the index has to be checked every time.
        const auto items = area_->accessibleItems();
        if (index_ < 0 || index_ >= int(items.size()))
            return std::nullopt;
        return items[std::size_t(index_)];
    }

    QPointer<LaneArea> area_;
    int index_;
};

// The lane area as a list. Its children are the items first, in the order of accessibleItems(),
// then the real child widgets, whose indexes are shifted by the number of items.
class AreaAccessible final : public QAccessibleWidget {
public:
    explicit AreaAccessible(LaneArea* area) : QAccessibleWidget(area, QAccessible::List) {}
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }
    ~AreaAccessible() override
    {
        // The item interfaces belong to no QObject, so Qt would not drop them with the widget;
        // they are removed by the ids they were registered under.
        for (auto& [index, id] : children_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        return int(area()->accessibleItems().size()) + QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        const int items = int(area()->accessibleItems().size());
        if (index < 0)
            return nullptr;
        // With 12 items, child 13 is the widget child with index 1.
        if (index >= items)
            return QAccessibleWidget::child(index - items);
        // Made at the first request and kept, so asking for the same index again gives the same
        // interface. The map is mutable because child() is const.
        auto it = children_.find(index);
        if (it == children_.end())
            it = children_.emplace(index, QAccessible::registerAccessibleInterface(new ItemAccessible(area(), index))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looking through the interfaces handed out so far is enough, since items are created
        // nowhere but in child().
        for (const auto& [index, id] : children_)
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : widgetIndex + int(area()->accessibleItems().size());
    }

private:
    LaneArea* area() const { return static_cast<LaneArea*>(widget()); }
    mutable std::map<int, QAccessible::Id> children_;
};

// A time readout: a button heard as its title and the time it shows now.
class ReadoutAccessible final : public QAccessibleWidget {
public:
    explicit ReadoutAccessible(TimeReadout* readout) : QAccessibleWidget(readout, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<TimeReadout*>(widget())->spoken();
        return QAccessibleWidget::text(t);
    }
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        // Press is added here on top of the base class's actions; other action names go on to the
        // base class.
        if (action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (widget()->isEnabled())
            static_cast<TimeReadout*>(widget())->click();
    }
};

// Returns null for whatever it does not know, which lets Qt go on to its other factories.
QAccessibleInterface* laneFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("qc::editorui::LaneArea"))
        return new AreaAccessible(static_cast<LaneArea*>(object));
    if (className == QLatin1String("qc::editorui::EditorTimeline"))
        return makeTimelineAccessible(static_cast<EditorTimeline*>(object));
    // Readouts are recognised by a cast instead of the class name, so a subclass of TimeReadout is
    // matched as well.
    if (auto* readout = dynamic_cast<TimeReadout*>(static_cast<QWidget*>(object)))
        return new ReadoutAccessible(readout);
    return nullptr;
}

} // namespace

void installLaneAccessibility()
{
    // A repeated call does nothing, so the factory is not installed twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(laneFactory);
}

} // namespace qc::editorui
