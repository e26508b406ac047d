#pragma once

#include "media/export/ExportFormat.h"
#include "model/package/RecordingProject.h"

#include <string>

namespace qc::editor {

// The format the export sheet offers first: the one last confirmed there, else H.264 (also
// when the stored word names no format).
media::ExportFormat rememberedExportFormat();
void rememberExportFormat(media::ExportFormat format);

// Whether a finished export made for the user also goes onto the clipboard (off until set).
bool copiesExportToClipboard();
void setCopiesExportToClipboard(bool on);

// The file name the save dialog proposes: the recording's name and the format's extension
// ("Talk.quellcast" as HEVC: "Talk.mp4"; a folder "Talk.old": "Talk.old.mp4").
std::string proposedExportName(const RecordingProject& project, media::ExportFormat format);

} // namespace qc::editor
