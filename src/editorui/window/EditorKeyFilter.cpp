#include "editorui/window/EditorKeyFilter.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/EditorKeys.h"
#include "ui-kit/common/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace qc::editorui {

namespace {

bool isTextControl(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

bool isArrowKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

EditorKeyFilter::EditorKeyFilter(std::shared_ptr<editor::EditorModel> editor, QWidget* window)
    : QObject(window), editor_(editor), window_(window)
{
    qApp->installEventFilter(this);
}

EditorKeyFilter::~EditorKeyFilter()
{
    qApp->removeEventFilter(this);
}

bool EditorKeyFilter::isEditingText(const QWidget* window)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && window && focus->window() == window->window() && isTextControl(focus);
}

bool EditorKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!window_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_->window())
        return false;

    switch (event->type()) {
    case QEvent::FocusIn:
        noteFocus(widget, static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::MouseButtonPress:
        mousePressed(widget, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::KeyPress:
        lastInputWasKey_ = true;
        break;
    default:
        return false;
    }
    // Only the first delivery counts: the filter sees the same press again for each parent it
    // travels up to.
    QWidget* focus = QApplication::focusWidget();
    if (widget != focus && focus && focus->window() == widget->window())
        return false;
    if (isEditingText(window_))
        return false;
    auto editor = editor_.lock();
    if (!editor)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* button = qobject_cast<QAbstractButton*>(focus);
    // A button the keyboard moved to keeps Space, which presses it; after a click Space plays.
    if (key->key() == Qt::Key_Space && button && focus == keyboardFocus_)
        return false;
    // Return presses it too, whichever kind of button it is.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && button && focus == keyboardFocus_ &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
    // A slider, segmented control or group of choices keeps the arrows, Home and End while it
    // has the focus.
    if (isArrowKey(key->key()) && takesArrowKeys(focus))
        return false;
    return routeEditorKey({key->key(), key->modifiers(), key->text()}, *editor);
}

void EditorKeyFilter::noteFocus(QWidget* widget, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        // The window came back or a menu closed: the focus is back where it was, got as it was.
        return;
    case Qt::MouseFocusReason:
        keyboardFocus_ = nullptr;
        return;
    default:
        break;
    }
    // Tab, a shortcut or the program moved the focus. It is the keyboard's only right after a
    // key: after a click it went on by itself (a clicked Undo that has nothing left to undo
    // hands the focus to the next button), and that button neither takes Space nor shows the
    // ring.
    if (lastInputWasKey_) {
        keyboardFocus_ = widget;
        return;
    }
    keyboardFocus_ = nullptr;
    // The kit marks the ring as the focus arrives, after this filter has seen it.
    QMetaObject::invokeMethod(
        widget, [widget] { forgetKeyboardFocus(widget); }, Qt::QueuedConnection);
}

void EditorKeyFilter::mousePressed(QWidget* widget, const QMouseEvent* mouse)
{
    // The filter sees the press again for each parent it travels up to; each step below can
    // run more than once.
    lastInputWasKey_ = false;
    QWidget* focus = QApplication::focusWidget();
    if (mouse->button() == Qt::LeftButton && isEditingText(window_) && !isTextControl(widget)) {
        // The editor takes the focus back, so its keys work at once (a toolbar button that
        // inherited it would take Space for itself).
        window_->setFocus(Qt::MouseFocusReason);
        return;
    }
    // The person went on with the mouse: the focused control no longer shows the ring, and
    // Space plays instead of pressing it.
    keyboardFocus_ = nullptr;
    if (focus && focus->window() == window_->window())
        forgetKeyboardFocus(focus);
}

} // namespace qc::editorui
