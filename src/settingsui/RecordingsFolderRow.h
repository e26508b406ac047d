#pragma once

#include <QWidget>

#include <filesystem>
#include <optional>

class QLabel;

namespace qc {
class StyledButton;
}

namespace qc::settingsui {

class MiddleElidedLabel;

// The line at the top of the recordings page that shows where new recordings go, with
// "Change…" and the way back to the standard folder. It reads and writes "recordingsFolder"
// and says `changed` after every change it stored. Main thread.
class RecordingsFolderRow : public QWidget {
    Q_OBJECT
public:
    explicit RecordingsFolderRow(QWidget* parent = nullptr);

    // Asks for a folder with the desktop's folder chooser and uses it.
    void choose();
    // Uses a chosen folder: one that can't receive recordings is refused with a sentence under
    // the row and nothing is stored. Gives whether it was stored.
    bool useFolder(const std::filesystem::path& folder);
    // Goes back to the standard folder.
    void useStandard();
    // Reads the setting again (another writer may have changed it).
    void refresh();

    QString shownPath() const;
    // The sentence of the last refused choice; none after a stored one.
    std::optional<QString> problem() const;

signals:
    void changed();

private:
    MiddleElidedLabel* path_;
    StyledButton* change_;
    StyledButton* standard_;
    QLabel* problem_;
};

} // namespace qc::settingsui
