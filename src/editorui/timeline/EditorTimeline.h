#pragma once

#include <QWidget>

#include <memory>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The editor's timeline: transport row, lane headers, the lane stack with its ruler and
// playhead, and the selection drawer placed beside the selected item. It reads the editor
// model's published fields and calls its operations; it keeps only view state of its own.
class EditorTimeline : public QWidget {
    Q_OBJECT
public:
    EditorTimeline(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~EditorTimeline() override;

    // The most height the lanes may take; the window sets it from its own height.
    void setMaxLanesHeight(int height);

private:
    std::shared_ptr<editor::EditorModel> editor_;
    int maxLanesHeight_ = 0;
};

} // namespace qc::editorui
