#pragma once

namespace qc::editor {
class ExportJob;
}

namespace qc::shell {

// What the application does around a window's export beyond the window itself: the dock shows
// its progress, the crash trail records how it ended ("export finished: h264"), a failure is
// reported, and an update held back while it ran is handed over once it ends. Main thread.
void watchExport(editor::ExportJob& job);

} // namespace qc::shell
