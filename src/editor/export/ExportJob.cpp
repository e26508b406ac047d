#include "editor/export/ExportJob.h"

#include "base/jobs/BackgroundJobs.h"
#include "base/log/Log.h"
#include "editor/export/ExportChoices.h"
#include "editor/model/EditorModel.h"
#include "media/export/Exporter.h"
#include "platform/filemanager/FileManager.h"

#include <exception>

namespace qc::editor {

ExportJob::ExportJob(std::shared_ptr<EditorModel> editor, std::shared_ptr<ExportDesktop> desktop, QObject* parent)
    : QObject(parent), editor_(std::move(editor)), desktop_(std::move(desktop))
{
    // Progress is read from the shared object on the main thread, so nothing of the window is
    // touched from the exporting threads.
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &ExportJob::poll);
}

ExportJob::~ExportJob()
{
    // A window closed during an export stops it; the worker then removes its partial file.
    if (control_)
        control_->cancel();
}

bool ExportJob::start(const std::filesystem::path& target, media::ExportFormat format, bool forUser)
{
    if (control_)
        return false;
    control_ = std::make_shared<media::ExportControl>();
    setProgress(0);
    editor_->setStatus("Preparing export\u2026");
    emit exportingChanged(true);
    poll_.start();

    auto snapshot = editor_->snapshot();
    const media::ExportRequest request{target, format, std::nullopt};
    inBackground(
        this, "export",
        [snapshot = std::move(snapshot), request, control = control_]() -> media::ExportOutcome {
            try {
                const media::PlaybackBuilder builder(snapshot);
                return media::exportRecording(builder, request, *control);
            } catch (const std::exception& error) {
                // The exporter logs its own failures; this one escaped it.
                Log::write(std::string("export failed: ") + error.what());
                media::ExportOutcome failed;
                failed.message = error.what();
                return failed;
            }
        },
        [this, request, forUser](media::ExportOutcome outcome) {
            poll_.stop();
            control_.reset();
            const std::string name = request.target.filename().string();
            std::string status = outcome.status();
            if (outcome.succeeded()) {
                setProgress(1);
                lastExport_ = LastExport{request.target, request.format};
                const bool copy = forUser && copiesExportToClipboard();
                if (copy) {
                    desktop_->copyFile(request.target);
                    status = "Exported to " + name + " and copied: paste it anywhere.";
                    // The audio note stays, copied or not.
                    if (outcome.audioIssue)
                        status += " Audio problem \u2014 " + *outcome.audioIssue;
                }
                // The file manager is opened unasked; when none can be, the user is told where the
                // file went rather than waiting for a window that never comes.
                if (forUser && !desktop_->reveal(request.target)) {
                    if (!status.ends_with('.'))
                        status += '.';
                    status += " " + filemanager::cannotRevealSentence(request.target.parent_path());
                }
            }
            editor_->setStatus(status);
            emit exportingChanged(false);
            emit finished(outcome, request.format);
        });
    return true;
}

void ExportJob::cancel()
{
    if (control_)
        control_->cancel();
}

void ExportJob::poll()
{
    if (!control_)
        return;
    if (control_->progress() > 0 && editor_->status() == std::optional<std::string>("Preparing export\u2026"))
        editor_->setStatus("Exporting\u2026");
    setProgress(control_->progress());
}

void ExportJob::setProgress(double value)
{
    if (value == progress_)
        return;
    progress_ = value;
    emit progressChanged(value);
}

} // namespace qc::editor
