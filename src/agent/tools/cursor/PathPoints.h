#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The hand edits of the pointer path, rest by rest, and the recorded rests they start from.
namespace qc::agent::cursor {

// The recorded movement as rests, by arrival. The rest at position i has the id
// "00000000-0000-4000-8000-" + i in twelve digits, so the ids a listing gives name the same
// rests on the next call.
std::vector<CursorKeyframe> recordedRests(const CursorTrack& track, const CursorSettings& settings);

// The path the tools edit: the edited rests, else the recorded ones.
std::vector<CursorKeyframe> workingRests(const EditDocument& document, const CursorTrack& track);

// Whether the edited path is the one the last polish left.
bool isPolished(const EditDocument& document);

// One call of a path tool: its recording, arguments, working document and pointer record.
struct PathCall {
    const RecordingProject& project;
    const nlohmann::json& arguments;
    EditDocument& document;
    const CursorTrack& track;
};

// Each changes the call's document and returns the sentence that opens its reply.
Result<std::string, McpError> setCursorPoint(PathCall& call);
Result<std::string, McpError> addCursorPoint(PathCall& call);
Result<std::string, McpError> removeCursorPoints(PathCall& call);
Result<std::string, McpError> moveCursorPoint(PathCall& call);
Result<std::string, McpError> cleanUpCursorPath(PathCall& call);
Result<std::string, McpError> setCursorMotion(PathCall& call);
Result<std::string, McpError> resetCursorPath(PathCall& call);

} // namespace qc::agent::cursor
