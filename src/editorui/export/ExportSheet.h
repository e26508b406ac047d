#pragma once

#include "media/export/ExportFormat.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace qc {
class ChoiceTiles;
class ToggleRow;
}

namespace qc::editorui {

// The description under the format tiles.
QString exportFormatDescription(media::ExportFormat format);

// The sheet in which the user picks the export's format and whether the finished file also goes
// to the clipboard. Export… remembers the format and closes the sheet; the caller then asks
// where to save. Cancel (Esc) changes nothing but the clipboard switch, which is kept at once.
class ExportSheet : public QDialog {
    Q_OBJECT
public:
    explicit ExportSheet(QWidget* parent = nullptr);

    media::ExportFormat format() const { return format_; }
    void setFormat(media::ExportFormat format);
    ChoiceTiles* tiles() const { return tiles_; }
    QLabel* description() const { return description_; }
    ToggleRow* clipboard() const { return clipboard_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    media::ExportFormat format_;
    ChoiceTiles* tiles_;
    QLabel* description_;
    ToggleRow* clipboard_;
    QPushButton* cancel_;
    QPushButton* export_;
};

// The save dialog for one format, proposing the recording's name in `folder`; the chosen file
// (its extension added when missing), or none when the user cancels.
std::optional<std::filesystem::path> askExportDestination(QWidget* parent, const std::filesystem::path& folder,
                                                          const std::string& proposedName,
                                                          media::ExportFormat format);

} // namespace qc::editorui
