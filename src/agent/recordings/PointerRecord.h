#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <memory>

namespace qc::agent {

// The recording's pointer record ("cursor.cast"), read once per version of the file and kept for
// the next questions about the same take: a long take's record is megabytes of JSON. Fails with
// the reader's sentence. Any thread.
Result<std::shared_ptr<const CursorTrack>, McpError> pointerRecord(const RecordingProject& project);

} // namespace qc::agent
