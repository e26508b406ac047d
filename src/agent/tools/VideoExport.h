#pragma once

#include "agent/tools/ToolCall.h"
#include "model/package/RecordingProject.h"

#include <string>

namespace qc::agent {

// export: the whole edited video to a file (mp4, mp4_hevc, prores or gif), at `path` or under
// the next free name in the exports folder. A file already at `path` is replaced only with
// `overwrite`; cancelling the request stops the render and leaves no partial file. The answer
// names the kind, the output length, the size and the path, and any sound track left out.
// Request thread.
Result<std::string, McpError> exportVideo(const RecordingProject& project, const ToolCall& call);

} // namespace qc::agent
