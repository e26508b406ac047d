#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The editor window's keys: an application-wide filter that sees a key press before the focused
// widget and the menus, takes it only for its own window and only while no text is being typed
// there, and hands it to the key table. A left click outside any text field of the window ends
// the typing in one, so the keys work again right after renaming.
class EditorKeyFilter : public QObject {
public:
    EditorKeyFilter(std::shared_ptr<editor::EditorModel> editor, QWidget* window);
    ~EditorKeyFilter() override;

    // Whether a text field of the window is being edited.
    static bool isEditingText(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::weak_ptr<editor::EditorModel> editor_;
    QPointer<QWidget> window_;
};

} // namespace qc::editorui
