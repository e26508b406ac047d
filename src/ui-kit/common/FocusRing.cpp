#include "ui-kit/common/FocusRing.h"

#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QRadioButton>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QObject>
#include <QPainter>
#include <QWidget>

namespace qc {

namespace {

const char* const kKeyboardFocus = "qcKeyboardFocus";
const char* const kChoiceGoesOn = "qcChoiceGoesOn";
const char* const kTakesArrows = "qcTakesArrowKeys";
constexpr double kRingWidth = 2;

class KeyboardFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A window coming back or a menu closing hands the focus back as it was got.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                control->setProperty(kKeyboardFocus, reason != Qt::MouseFocusReason);
            control->update();
            break;
        }
        case QEvent::FocusOut: control->update(); break;
        case QEvent::MouseButtonPress: control->setProperty(kKeyboardFocus, false); break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QAbstractButton*>(control);
            // Only a button that shows the ring takes Return: one that got the focus from a click
            // leaves Return to the window's default action.
            // With Ctrl or another modifier held, Return is a shortcut's (Ctrl+Return starts a take).
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (button && plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() &&
                button->isEnabled() && showsFocusRing(button)) {
                if (button->property(kChoiceGoesOn).toBool()) {
                    // Chosen, and Return goes on to the window (its default button).
                    button->click();
                    event->ignore();
                    return false;
                }
                button->click();
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }
};

// Lies over its control and draws the ring while the control shows it. A focus frame of Qt's
// kind, which screen readers are not shown: it is drawing, not a part of the window.
class RingCover : public QFocusFrame {
public:
    RingCover(QWidget* control, const Shape& shape) : QFocusFrame(control), control_(control), shape_(shape)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        for (QWidget* part : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (part != this) part->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A part that raises itself (a scroll area's bars as it lays them out) would lie over it.
        // Another ring over the same control is left where it is, or the two would take turns.
        if (watched != control_) {
            if (event->type() == QEvent::ZOrderChange && !dynamic_cast<RingCover*>(watched)) raise();
            return false;
        }
        switch (event->type()) {
            case QEvent::Resize: setGeometry(control_->rect()); break;
            // A part added later would lie over the cover.
            case QEvent::ChildAdded: {
                auto* added = static_cast<QChildEvent*>(event)->child();
                if (added != this && added->isWidgetType()) added->installEventFilter(this);
                raise();
                break;
            }
            case QEvent::ChildPolished: raise(); break;
            case QEvent::FocusIn:
            case QEvent::FocusOut: update(); break;
            default: break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!showsFocusRing(control_)) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(painter, shape_, QRectF(rect()));
    }

private:
    QWidget* control_;
    Shape shape_;
};

}  // namespace

void coverWithFocusRing(QWidget* control, const Shape& shape)
{
    trackKeyboardFocus(control);
    new RingCover(control, shape);
}

void trackKeyboardFocus(QWidget* control)
{
    if (control->focusPolicy() == Qt::NoFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new KeyboardFocusFilter(control));
}

void chooseAndGoOnWithReturn(QWidget* control)
{
    control->setProperty(kChoiceGoesOn, true);
}

void forgetKeyboardFocus(QWidget* control)
{
    if (!control || !control->property(kKeyboardFocus).toBool()) return;
    control->setProperty(kKeyboardFocus, false);
    control->update();
}

void takeArrowKeys(QWidget* control)
{
    control->setProperty(kTakesArrows, true);
}

bool takesArrowKeys(const QWidget* control)
{
    if (!control) return false;
    if (control->property(kTakesArrows).toBool()) return true;
    if (qobject_cast<const QAbstractSlider*>(control) || qobject_cast<const QAbstractItemView*>(control) ||
        qobject_cast<const QRadioButton*>(control))
        return true;
    auto* combo = qobject_cast<const QComboBox*>(control);
    return combo && !combo->isEditable();
}

bool showsFocusRing(const QWidget* control)
{
    return control->hasFocus() && control->property(kKeyboardFocus).toBool();
}

void paintFocusRing(QPainter& painter, const Shape& shape, const QRectF& bounds)
{
    strokeInside(painter, shape, bounds, kRingWidth, withOpacity(Theme::accent(), 0.9));
    // A dark line inside the ring keeps it apart from a fill in the accent itself.
    const QRectF inner = bounds.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    if (!inner.isEmpty()) strokeInside(painter, shape, inner, 1, withOpacity(Theme::window(), 0.85));
}

}  // namespace qc
