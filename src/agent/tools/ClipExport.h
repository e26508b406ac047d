#pragma once

#include "agent/tools/ToolCall.h"
#include "media/export/ExportFormat.h"
#include "model/package/RecordingProject.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace qc::agent {

// The export formats the tools take: the tool's word, the file extension and the word of the
// answer.
struct ExportFormatWord {
    std::string_view word;
    std::string_view extension;
    std::string_view title;
    media::ExportFormat format;
};

// The folder that receives exports without a path: "Quellcast Exports" in the Videos folder,
// or beside the package when it lies on another disk than the home folder. Not created.
std::filesystem::path defaultExportsFolder(const RecordingProject& project);

// The first name "<stem>.<ext>", "<stem> 2.<ext>", "<stem> 3.<ext>"... with no file at it.
std::filesystem::path firstFreeName(const std::filesystem::path& folder, const std::string& stem,
                                    std::string_view extension);

// The format the request's "format" names among `formats` (mp4 when it names none), or null.
const ExportFormatWord* requestedFormat(std::span<const ExportFormatWord> formats, const nlohmann::json& arguments);

// Where an export goes: the request's "path" ("~" expanded, the format's extension added),
// refused while a file is there unless "overwrite" is true, and refused with a sentence when
// its folder does not exist (never made); without a path the first free name `stem` in
// `folder`, so a file already there is kept, `folder` made when it is missing.
Result<std::filesystem::path, McpError> exportDestination(const nlohmann::json& arguments,
                                                          const ExportFormatWord& format,
                                                          const std::filesystem::path& folder,
                                                          const std::string& stem);

// export_clip: up to 30 s of the edited video to a file. Request thread.
Result<std::string, McpError> exportClip(const RecordingProject& project, const ToolCall& call);

} // namespace qc::agent
