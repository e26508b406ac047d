#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QMouseEvent;
class QWidget;

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The editor window's keys: an application-wide filter that sees a key press before the focused
// widget and the menus, takes it only for its own window and only while no text is being typed
// there, and hands it to the key table. A left click outside any text field of the window ends
// the typing in one, so the keys work again right after renaming.
//
// Space plays even while a button has the focus, unless the keyboard moved the focus there
// (Tab, a shortcut, or the program right after a key): a clicked button never takes Space. A
// focused control that uses the arrows (a slider, a segmented control, a group of choices)
// keeps the arrows, Home and End; the playhead takes them otherwise.
class EditorKeyFilter : public QObject {
    Q_OBJECT
public:
    EditorKeyFilter(std::shared_ptr<editor::EditorModel> editor, QWidget* window);
    ~EditorKeyFilter() override;

    // Whether a text field of the window is being edited.
    static bool isEditingText(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteFocus(QWidget* widget, Qt::FocusReason reason);
    void mousePressed(QWidget* widget, const QMouseEvent* mouse);

    std::weak_ptr<editor::EditorModel> editor_;
    QPointer<QWidget> window_;
    // The widget the keyboard gave the focus to, while it keeps it.
    QPointer<QWidget> keyboardFocus_;
    bool lastInputWasKey_ = false;
};

} // namespace qc::editorui
