#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace qc {
class ProgressBar;
}

namespace qc::editor {
class EditorModel;
class ExportJob;
}

namespace qc::editorui {

class EditorWindowHost;
class ProjectTitle;

// The editor window's toolbar: New Recording and Show in the file manager on the left, the
// recording's title (which renames it) in the middle, Undo, Redo and the export control on the
// right. The export control offers Export while idle and shows the progress, its percentage and
// Cancel while an export runs.
class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    EditorToolbar(std::shared_ptr<editor::EditorModel> editor, editor::ExportJob& exports, EditorWindowHost& host,
                  QWidget* parent = nullptr);

    ProjectTitle* title() const { return title_; }
    QAbstractButton* newRecording() const { return newRecording_; }
    QAbstractButton* showInFiles() const { return showInFiles_; }
    QAbstractButton* undo() const { return undo_; }
    QAbstractButton* redo() const { return redo_; }
    QAbstractButton* exportButton() const { return export_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    QLabel* percent() const { return percent_; }
    ProgressBar* progress() const { return bar_; }

    static constexpr int kHeight = 44;

signals:
    // Export was pressed: the window presents the export sheet.
    void exportRequested();

private:
    void followHistory();
    void followExport();

    std::shared_ptr<editor::EditorModel> editor_;
    editor::ExportJob& exports_;
    QAbstractButton* newRecording_;
    QAbstractButton* showInFiles_;
    ProjectTitle* title_;
    QAbstractButton* undo_;
    QAbstractButton* redo_;
    QAbstractButton* export_;
    QWidget* exporting_;
    ProgressBar* bar_;
    QLabel* percent_;
    QAbstractButton* cancel_;
};

} // namespace qc::editorui
