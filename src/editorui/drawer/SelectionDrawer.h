#pragma once

#include <QWidget>

#include <memory>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The inspector for the timeline's selected item: its title and span, its action pills and
// its settings; in path mode the path drawer. The timeline places it beside the selection.
class SelectionDrawer : public QWidget {
    Q_OBJECT
public:
    SelectionDrawer(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~SelectionDrawer() override;

private:
    std::shared_ptr<editor::EditorModel> editor_;
};

} // namespace qc::editorui
