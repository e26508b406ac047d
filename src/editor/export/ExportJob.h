#pragma once

#include "editor/export/ExportDesktop.h"
#include "media/export/ExportControl.h"
#include "media/export/ExportFormat.h"
#include "media/export/ExportOutcome.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

namespace qc::editor {

class EditorModel;

// The target and format of the last export that finished; "Export Again" repeats it.
struct LastExport {
    std::filesystem::path file;
    media::ExportFormat format = media::ExportFormat::h264;
};

// The export of one editor window's recording, without any window: it snapshots the edits,
// writes the file on a worker thread through the exporter (partial file, then moved into place)
// and tells the editor's status line how it went. Its progress-and-cancel object is the one
// the toolbar, the dock and Cancel read. One export at a time. Main thread.
class ExportJob final : public QObject {
    Q_OBJECT
public:
    explicit ExportJob(std::shared_ptr<EditorModel> editor,
                       std::shared_ptr<ExportDesktop> desktop = ExportDesktop::system(), QObject* parent = nullptr);
    ~ExportJob() override;

    bool isExporting() const { return control_ != nullptr; }
    // 0 to 1; keeps the value reached once the export ends (1 after a success).
    double progress() const { return progress_; }
    const std::optional<LastExport>& lastExport() const { return lastExport_; }
    // The running export's progress and stop switch; none while idle.
    std::shared_ptr<media::ExportControl> control() const { return control_; }

    // Exports the edited recording to `target`. `forUser` marks an export the user asked for:
    // only then is the file copied to the clipboard (when the setting says so) and shown in the
    // file manager. False, doing nothing, while an export runs.
    bool start(const std::filesystem::path& target, media::ExportFormat format, bool forUser = true);
    // Asks the running export to stop; it ends as cancelled and leaves no file. Nothing while
    // idle.
    void cancel();

signals:
    void exportingChanged(bool exporting);
    void progressChanged(double progress);
    // An export ended, whichever way: how, and in which format. After `exportingChanged(false)`.
    void finished(const media::ExportOutcome& outcome, media::ExportFormat format);

private:
    void poll();
    void setProgress(double value);

    std::shared_ptr<EditorModel> editor_;
    std::shared_ptr<ExportDesktop> desktop_;
    std::shared_ptr<media::ExportControl> control_;
    double progress_ = 0;
    std::optional<LastExport> lastExport_;
    QTimer poll_;
};

} // namespace qc::editor
