#include "editorui/window/EditorKeyFilter.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/EditorKeys.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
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

    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && isEditingText(window_) && !isTextControl(widget)) {
            // The editor takes the focus back, so its keys work at once (a toolbar button that
            // inherited it would take Space for itself).
            window_->setFocus(Qt::MouseFocusReason);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Only the first delivery counts: the filter sees the same press again for each parent it
    // travels up to.
    if (widget != QApplication::focusWidget() && QApplication::focusWidget() &&
        QApplication::focusWidget()->window() == widget->window())
        return false;
    if (isEditingText(window_))
        return false;
    auto editor = editor_.lock();
    if (!editor)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A focused button keeps Space, which presses it.
    if (key->key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        return false;
    return routeEditorKey({key->key(), key->modifiers(), key->text()}, *editor);
}

} // namespace qc::editorui
