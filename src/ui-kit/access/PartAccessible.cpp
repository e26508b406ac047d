/*
 * Presents the pieces of one drawn widget as accessible children that have no widget or QObject of
 * their own. CompositeAccessible registers one PartAccessible for each entry and keeps just the
 * ids, so a lookup goes from index to id to interface through Qt. A part answers from the
 * callbacks in its PartTraits when asked, so name, state and value are read afresh, while role,
 * range and step stay as given at registration. The composite's destructor ends the parts by
 * deleting the ids it holds.
 */
#include "ui-kit/access/PartAccessible.h"

#include "ui-kit/access/ScreenPixels.h"

#include <QAccessibleValueInterface>
#include <QWindow>

namespace qc {

namespace {

// owner_ reads null once the widget is destroyed; the part then reports itself invalid and gives
// an empty rectangle instead of touching the widget.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface, public QAccessibleValueInterface {
public:
    PartAccessible(QWidget* owner, PartTraits traits) : owner_(owner), traits_(std::move(traits)) {}

    bool isValid() const override { return !owner_.isNull(); }
    // With no object behind it, a part is found by its id alone, and no object's destruction
    // removes it from Qt's keeping.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return traits_.role; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && traits_.name) return traits_.name();
        if (t == QAccessible::Description && traits_.description) return traits_.description();
        // Four significant digits: 0.123456 is read as "0.1235", and 0.5 stays "0.5".
        if (t == QAccessible::Value && traits_.value) return QString::number(traits_.value->current(), 'g', 4);
        return {};
    }

    QRect rect() const override
    {
        if (!owner_ || !traits_.rect) return {};
        // Rounds outwards so the whole part is covered: x 10.4 with width 20.2 ends at 30.6 and
        // becomes 10 to 31, width 21. Scaling comes last because screenPixels takes global
        // coordinates.
        const QRect local = traits_.rect().toAlignedRect();
        return screenPixels(owner_, QRect(owner_->mapToGlobal(local.topLeft()), local.size()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!owner_) return s;
        s.disabled = !owner_->isEnabled();
        s.invisible = !owner_->isVisible();
        if (traits_.checked) {
            // An empty optional leaves the part not checkable at all, which differs from false:
            // checkable, but unchecked now.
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
        if (traits_.focused) {
            s.focusable = owner_->focusPolicy() != Qt::NoFocus;
            s.focused = traits_.focused();
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller casts the void pointer straight back to the interface asked for, so each cast
        // must first select that base; a plain `this` would point at another one.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && traits_.value) return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (traits_.press) names << pressAction();
        if (traits_.value) names << increaseAction() << decreaseAction();
        return names;
    }

    void doAction(const QString& action) override
    {
        if (!owner_ || !owner_->isEnabled()) return;
        if (action == pressAction() && traits_.press) traits_.press();
        if (traits_.value) {
            // A step of 0, the default, would move nothing, so 0.05 is used: from 0.5 the callback
            // gets 0.55 or 0.45. The range is not applied here.
            const double step = traits_.value->step > 0 ? traits_.value->step : 0.05;
            if (action == increaseAction()) traits_.value->set(traits_.value->current() + step);
            if (action == decreaseAction()) traits_.value->set(traits_.value->current() - step);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override { return traits_.value ? traits_.value->current() : QVariant(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (traits_.value && owner_ && owner_->isEnabled()) traits_.value->set(value.toDouble());
    }
    QVariant maximumValue() const override { return traits_.value ? traits_.value->maximum : QVariant(); }
    QVariant minimumValue() const override { return traits_.value ? traits_.value->minimum : QVariant(); }
    QVariant minimumStepSize() const override { return traits_.value ? traits_.value->step : QVariant(); }

private:
    QPointer<QWidget> owner_;
    PartTraits traits_;
};

}  // namespace

QAccessible::Id registerPart(QWidget* owner, PartTraits traits)
{
    // Qt takes ownership of registered interfaces and hands out stable ids for them.
    return QAccessible::registerAccessibleInterface(new PartAccessible(owner, std::move(traits)));
}

CompositeAccessible::CompositeAccessible(QWidget* widget, Traits traits, std::vector<PartTraits> parts)
    : ControlAccessible(widget, std::move(traits))
{
    // Ids are stored in the order of `parts`, which makes a part's position there its child index.
    for (PartTraits& part : parts) parts_.push_back(registerPart(widget, std::move(part)));
}

CompositeAccessible::~CompositeAccessible()
{
    for (QAccessible::Id id : parts_) QAccessible::deleteAccessibleInterface(id);
}

int CompositeAccessible::childCount() const { return int(parts_.size()); }

QAccessibleInterface* CompositeAccessible::child(int index) const
{
    // The index is checked before the conversion to size_t, where a negative one would become
    // huge.
    return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(parts_[size_t(index)]) : nullptr;
}

int CompositeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i)
        if (QAccessible::accessibleInterface(parts_[size_t(i)]) == child) return i;
    return -1;
}

QAccessibleInterface* CompositeAccessible::childAt(int x, int y) const
{
    // The point is in screen pixels, as PartAccessible::rect answers. Where parts overlap, the one
    // with the lower index wins.
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
    return nullptr;
}

}  // namespace qc
