#pragma once

#include "base/jobs/BackgroundJobs.h"
#include "settingsui/RecordingPreview.h"
#include "settingsui/RecordingsList.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <map>
#include <set>

class QLabel;
class QListWidget;
#include <QMessageBox>

namespace qc {
class StyledButton;
}

namespace qc::settingsui {

class RecordingsFolderRow;

// The "Recordings" page: the recordings folder row, every recording on disk with its picture,
// length, last use and size, and the ways to open, show and move them to the Trash. Main thread.
class RecordingsPage : public QWidget {
    Q_OBJECT
public:
    explicit RecordingsPage(RecordingsSource& source, QWidget* parent = nullptr);

    RecordingsList& list() { return list_; }
    RecordingsFolderRow& folderRow() { return *folderRow_; }
    QListWidget& rows() { return *rows_; }
    // Asks before moving `deletable` to the Trash; the dialog, while it is open.
    void confirmTrash();
    QMessageBox* confirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildRows();
    void refreshTexts();
    void loadPreviews();
    void showContextMenu(const QPoint& at);

    RecordingsList list_;
    RecordingsFolderRow* folderRow_;
    QListWidget* rows_;
    QLabel* empty_;
    QLabel* header_;
    QLabel* message_;
    StyledButton* show_;
    StyledButton* open_;
    StyledButton* trash_;
    QPointer<QMessageBox> confirmation_;
    std::map<std::filesystem::path, RecordingPreview> previews_;
    std::set<std::filesystem::path> loading_;
    JobLine previewJobs_{"recording previews"};
    bool syncing_ = false;
};

} // namespace qc::settingsui
