#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc::agent::cursor {

// Polishes the pointer path into the document: rebuilt from the recorded rests (or from the
// hand-edited ones), stray clicks left out, typing hides stretched, pinned rests kept as set;
// the result is both the path and the polish record. Returns what it did, as the reply opens.
std::string runPolish(EditDocument& document, const RecordingProject& project, const CursorTrack& track);

// After an edit that moved cuts, typing or zooms: polishes a polished path again to fit, and
// says so; says why not when the path was edited by hand since; nothing when it was never
// polished or the pointer record cannot be read.
std::optional<std::string> repolishIfNeeded(EditDocument& document, const RecordingProject& project);

// polish: `ignore_clicks` (times of recorded clicks to leave out; [] clears them), then the
// polish. Its failure is the sentence the agent reads.
Result<std::string, McpError> polishTool(EditDocument& document, const RecordingProject& project, const CursorTrack& track,
                                         const nlohmann::json& arguments);

} // namespace qc::agent::cursor
