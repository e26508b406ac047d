#include "ui-kit/access/KitAccessibility.h"

#include "ui-kit/access/ControlAccessible.h"
#include "ui-kit/access/FocusedChange.h"
#include "ui-kit/access/KeyFreeText.h"
#include "ui-kit/access/MenuButtonAccessible.h"
#include "ui-kit/access/MeterAccessible.h"
#include "ui-kit/access/PartAccessible.h"
#include "ui-kit/access/ScreenPixels.h"
#include "ui-kit/access/ScreenPixelsProxy.h"
#include "ui-kit/access/TabBarAccessible.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/LimitedText.h"
#include "ui-kit/common/Meter.h"
#include "ui-kit/common/Readout.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/common/ValueText.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/rows/MenuLabel.h"

#include <QAccessibleValueInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTextDocumentFragment>

#include <string_view>
#include <typeinfo>
#include <utility>

namespace qc {

namespace {

// A readout: heard as its title and the text it shows now.
class ReadoutAccessible : public ControlAccessible {
public:
    explicit ReadoutAccessible(Readout* readout)
        : ControlAccessible(readout, {QAccessible::StaticText, {}, [readout] { return readout->text(); }, {}, {}}),
          readout_(readout)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return readout_->spoken();
        if (t == QAccessible::Description) return QString();
        return ControlAccessible::text(t);
    }

private:
    Readout* readout_;
};

// A slider: its name comes from its row, and its value, range and step are read and set as
// numbers, through the same snapping the pointer uses.
class SliderAccessible : public ControlAccessible, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(Slider* slider)
        : ControlAccessible(slider, {QAccessible::Slider, {}, [slider] { return QString::number(slider->value(), 'g', 6); }, {}, {}}),
          slider_(slider)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(type);
    }
    QVariant currentValue() const override { return slider_->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (slider_->isEnabled()) slider_->moveTo(value.toDouble());
    }
    QVariant maximumValue() const override { return std::max(slider_->lower(), slider_->upper()); }
    QVariant minimumValue() const override { return std::min(slider_->lower(), slider_->upper()); }
    QVariant minimumStepSize() const override { return slider_->keyStep(); }

private:
    Slider* slider_;
};

QAccessibleInterface* segmentedAccessible(GlassSegmented* picker)
{
    auto selectedLabel = [picker] {
        const auto i = picker->selectedIndex();
        return i ? picker->label(*i) : QString();
    };
    std::vector<PartTraits> parts;
    for (std::size_t i = 0; i < picker->count(); ++i) {
        PartTraits part;
        part.role = QAccessible::RadioButton;
        part.name = [picker, i] { return picker->label(i); };
        part.rect = [picker, i] { return picker->segmentRect(i, picker->shownStyle()); };
        part.checked = [picker, i] { return std::optional<bool>(picker->selectedIndex() == i); };
        part.selected = part.checked;
        part.press = [picker, i] { picker->chooseSegment(i); };
        // While the control has the keyboard it rests on the chosen segment.
        part.focused = [picker, i] { return picker->hasFocus() && picker->selectedIndex() == i; };
        parts.push_back(std::move(part));
    }
    return new CompositeAccessible(picker, {QAccessible::Grouping, {}, selectedLabel, {}, {}}, std::move(parts));
}

QAccessibleInterface* anchorPadAccessible(AnchorPad* pad)
{
    auto axis = [pad](const char* name, bool horizontal) {
        PartTraits part;
        part.role = QAccessible::Slider;
        part.name = [name] { return QString::fromLatin1(name); };
        part.rect = [pad] { return QRectF(pad->rect()); };
        PartTraits::Value value;
        value.current = [pad, horizontal] { return horizontal ? pad->position().x() : pad->position().y(); };
        value.set = [pad, horizontal](double v) {
            const QPointF at = pad->position();
            pad->setPosition(horizontal ? QPointF(v, at.y()) : QPointF(at.x(), v));
        };
        value.minimum = 0.1;
        value.maximum = 0.9;
        value.step = AnchorPad::kKeyStep;
        part.value = value;
        return part;
    };
    auto where = [pad] {
        const QPointF at = pad->position();
        return QStringLiteral("%1 % across, %2 % down").arg(std::lround(at.x() * 100)).arg(std::lround(at.y() * 100));
    };
    return new CompositeAccessible(pad, {QAccessible::Grouping, {}, where, {}, {}},
                                   {axis("Across", true), axis("Down", false)});
}

// A tooltip written as markup (plainToolTip's) is also the control's description, as plain
// text: screen readers would read its tags. Nor do they hear the keys a tooltip shows in
// parentheses.
class TipDescriptions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTipChange || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        const QString madeFromTip = widget->property(kFromTip).toString();
        // A description set by hand stays.
        if (!widget->accessibleDescription().isEmpty() && widget->accessibleDescription() != madeFromTip) return false;
        const QString plain = withoutKeys(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip);
        if (plain == tip) {
            if (!madeFromTip.isEmpty()) {
                widget->setAccessibleDescription(QString());
                widget->setProperty(kFromTip, QVariant());
            }
            return false;
        }
        widget->setProperty(kFromTip, plain);
        setScreenReaderDescription(widget, plain);
        return false;
    }

private:
    static constexpr const char* kFromTip = "qcDescriptionFromTip";
};

// A widget of no kind of its own: a pane inside a window, or the window itself. Asked each
// time rather than at creation, since a widget is often named before it has a parent, and the
// kit's controls (most made without a meta object of their own) come here as plain widgets too.
class PlainWidgetAccessible : public QAccessibleWidget {
public:
    explicit PlainWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QAccessible::Role role() const override { return widget()->isWindow() ? QAccessible::Window : QAccessible::Client; }
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }
};

// The kit's own interface for a widget asked about under this class name, or null when the kit
// has none for it.
QAccessibleInterface* kitInterface(const QString& className, QWidget* widget)
{
    if (auto* slider = dynamic_cast<Slider*>(widget)) return new SliderAccessible(slider);
    if (auto* meter = dynamic_cast<Meter*>(widget)) return new MeterAccessible(meter);
    if (auto* picker = dynamic_cast<GlassSegmented*>(widget)) return segmentedAccessible(picker);
    if (auto* pad = dynamic_cast<AnchorPad*>(widget)) return anchorPadAccessible(pad);
    if (auto* tabs = dynamic_cast<QTabBar*>(widget)) return new TabBarAccessible(tabs);
    if (auto* toggle = dynamic_cast<Switch*>(widget))
        return new ControlAccessible(toggle, {QAccessible::CheckBox, {}, {},
                                              [toggle] { return std::optional<bool>(toggle->isOn()); },
                                              [toggle] { toggle->click(); }});
    if (auto* tile = dynamic_cast<ChoiceTile*>(widget))
        return new ControlAccessible(tile, {QAccessible::RadioButton, {}, {},
                                            [tile] { return std::optional<bool>(tile->isSelected()); },
                                            [tile] { tile->click(); },
                                            [tile] { return std::optional<bool>(tile->isSelected()); }});
    if (auto* menu = dynamic_cast<MenuLabel*>(widget)) return new MenuButtonAccessible(menu);
    if (auto* button = dynamic_cast<StyledButton*>(widget)) {
        std::function<std::optional<bool>()> checked;
        if (button->isToggle()) checked = [button] { return std::optional<bool>(button->isOn()); };
        return new ControlAccessible(button, {QAccessible::Button, [button] { return button->label().accessibleName(); },
                                              {}, checked, [button] { button->click(); }});
    }
    if (auto* value = dynamic_cast<ValueText*>(widget))
        return new ControlAccessible(value, {QAccessible::StaticText, [value] { return value->text(); }, {}, {}, {}});
    if (auto* text = dynamic_cast<LimitedText*>(widget))
        return new ControlAccessible(text, {QAccessible::StaticText, [text] { return text->text(); }, {}, {}, {}});
    // A button of its own kind that shows or hides a part, marked so before it is first asked
    // about: pressed, and expanded or not.
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && widget->property(kExpandedProperty).isValid()) {
        return new ControlAccessible(button, {QAccessible::Button, [button] { return QString(button->text()).remove(QLatin1Char('&')); },
                                              {}, {}, [button] { button->click(); }});
    }
    // A button of its own kind that is one choice among several: pressed, and selected while
    // chosen.
    if (className == QLatin1String("QAbstractButton") && widget->property(kSelectedProperty).isValid()) {
        auto* button = static_cast<QAbstractButton*>(widget);
        return new ControlAccessible(button, {QAccessible::Button, [button] { return QString(button->text()).remove(QLatin1Char('&')); },
                                              {}, {}, [button] { button->click(); }});
    }
    if (auto* readout = dynamic_cast<Readout*>(widget)) return new ReadoutAccessible(readout);
    // Reached once no more particular class of the widget was known, to Qt or the kit.
    if (className == QLatin1String("QWidget")) return new PlainWidgetAccessible(widget);
    return nullptr;
}

// What Qt is asked, from inside the factory, to make of a widget with the factory standing
// back: Qt's own interface, unless the kit's would have come first (asked under a class name
// of the widget's before Qt knew one); then it is kept here and a stand-in ends the search.
struct Asking {
    QObject* object = nullptr;
    QAccessibleInterface* kitOwn = nullptr;
};
Asking* asking = nullptr;

// Stands in Qt's keeping for the kit's interface while Qt is asked; it has no object, so that
// taking it back leaves the object's other entries alone.
class StandIn : public QAccessibleObject {
public:
    StandIn() : QAccessibleObject(nullptr) {}
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }
};

// Whether an interface is one of this program's own (of a class in its namespace) rather than
// one Qt made.
bool madeHere(const QAccessibleInterface& access)
{
    return std::string_view(typeid(access).name()).starts_with("N2qc");
}

// Qt's widgets get the interfaces Qt makes of them, each behind a proxy that tells their
// places in pixels of the screen; the kit's controls get the kit's. Factories are asked from
// the widget's own class up, the newest first, so this one is asked before Qt's under each
// class name, the widget's own first: what Qt alone would make is learnt by asking Qt then.
QAccessibleInterface* kitFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (asking && asking->object == object) {
        if (asking->kitOwn) return nullptr;
        asking->kitOwn = kitInterface(className, widget);
        return asking->kitOwn ? new StandIn : nullptr;
    }
    if (QAccessibleInterface* own = kitInterface(className, widget)) return own;
    Asking ask{object};
    Asking* outer = std::exchange(asking, &ask);
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    asking = outer;
    if (ask.kitOwn) {
        if (made) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        return ask.kitOwn;
    }
    if (!made) return nullptr;
    // Another factory of this program's (the timeline's, say) may have answered under a class
    // name of the widget's after Qt found none: its interfaces tell screen pixels themselves.
    // (Such a factory installed before this one is asked after it; installed after, first.)
    if (madeHere(*made)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        return nullptr;
    }
    // Qt keeps its interface under an id of its own, and answers for the widget with the proxy,
    // the newer of the two it keeps for it.
    return new ScreenPixelsProxy(made, widget, true);
}

}  // namespace

void installKitAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(kitFactory);
    if (qApp) qApp->installEventFilter(new TipDescriptions(qApp));
}

namespace {

// Qt's bridge to the accessibility bus passes on no change of the expanded state, so a screen
// reader would never hear a disclosure open or close. The change is sent as the bridge sends
// the states it does pass on: a StateChanged signal from the control's object on the bridge's
// own connection (the sender screen readers know the application by).
void sendExpandedChange(QWidget* control, bool expanded)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    if (!bus.isConnected() || !access) return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(access));
    // Collapsed first: a reader that keeps the states it was told presents the control with both
    // once the expanded change arrives.
    for (const auto& [state, on] : {std::pair{QStringLiteral("collapsed"), !expanded}, std::pair{QStringLiteral("expanded"), expanded}}) {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
        signal << state << int(on) << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
        bus.send(signal);
    }
}

}  // namespace

void setExpanded(QWidget* control, bool expanded)
{
    const QVariant before = control->property(kExpandedProperty);
    control->setProperty(kExpandedProperty, expanded);
    // Marked for the first time, it has changed for nobody yet.
    if (!QAccessible::isActive() || !before.isValid() || before.toBool() == expanded) return;
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
    sendExpandedChange(control, expanded);
}

void notifyCheckedChange(QWidget* control)
{
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

void markSelectable(QWidget* button)
{
    if (!button->property(kSelectedProperty).isValid()) button->setProperty(kSelectedProperty, false);
}

void setSelected(QWidget* button, bool selected)
{
    const bool before = button->property(kSelectedProperty).toBool();
    button->setProperty(kSelectedProperty, selected);
    if (selected && !before) notifySelected(button);
}

void notifySelected(QWidget* control, std::optional<int> part)
{
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(control, QAccessible::Selection);
    if (part) event.setChild(*part);
    QAccessible::updateAccessibility(&event);
}

void setScreenReaderName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() == name) return;
    sayFocusedChange(widget);
    widget->setAccessibleName(name);
}

void setScreenReaderDescription(QWidget* widget, const QString& description)
{
    const QString told = withoutKeys(description);
    if (widget->accessibleDescription() == told) return;
    sayFocusedChange(widget);
    widget->setAccessibleDescription(told);
}

void notifyFocusedPart(QWidget* control, int part)
{
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(control, QAccessible::Focus);
    event.setChild(part);
    QAccessible::updateAccessibility(&event);
}

void notifyValueChange(QWidget* control, const QVariant& value)
{
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}

}  // namespace qc
