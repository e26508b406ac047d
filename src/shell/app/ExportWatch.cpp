#include "shell/app/ExportWatch.h"

#include "editor/export/ExportJob.h"
#include "services/crash/CrashReporter.h"
#include "services/dockprogress/DockProgress.h"
#include "services/updates/AppUpdater.h"

#include <string>

namespace qc::shell {

void watchExport(editor::ExportJob& job)
{
    auto* watched = &job;
    // The dock shows the progress of the same export the toolbar shows.
    QObject::connect(watched, &editor::ExportJob::progressChanged, watched,
                     [watched] { DockProgress::shared().update(watched, watched->isExporting(), watched->progress()); });
    QObject::connect(watched, &editor::ExportJob::exportingChanged, watched, [watched](bool exporting) {
        DockProgress::shared().update(watched, exporting, watched->progress());
    });
    QObject::connect(watched, &editor::ExportJob::finished, watched,
                     [](const media::ExportOutcome& outcome, media::ExportFormat format) {
                         const std::string raw(media::rawValue(format));
                         auto& reporter = crash::CrashReporter::shared();
                         if (outcome.succeeded()) {
                             reporter.addBreadcrumb("export finished: " + raw);
                         } else if (outcome.kind == media::ExportOutcome::Kind::failed) {
                             // The trail of this report and of any later one shows the failure;
                             // the report itself carries no sentence, and the exporter's
                             // failures have no code of their own.
                             reporter.addBreadcrumb("export failed: " + raw);
                             reporter.report("export " + raw, "ExportError", 0);
                         }
                         // Free now, unless a take or another window's export still runs.
                         updates::AppUpdater::shared().resume();
                     });
}

} // namespace qc::shell
