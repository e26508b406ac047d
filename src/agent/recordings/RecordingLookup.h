#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/package/RecordingProject.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <vector>

// Which recordings the agent server can see, and which one a tool's "id" names. Everything is
// read from the disk afresh on each call. Any thread.
namespace qc::agent {

// The pointer record of a package folder: "cursor.cast", or its legacy name when only that
// exists. Finding it renames nothing.
std::optional<std::filesystem::path> pointerRecordFile(const std::filesystem::path& folder);

// Every recording folder in the recordings folders and among the recently opened ones (a folder
// holding "screen.mov" and a pointer record), each once, in path order. Reading only: legacy
// file names are left as they are.
std::vector<std::filesystem::path> allRecordingFolders();

// The recording a tool's arguments name by "id": its id (the folder name without
// ".quellcast"), its folder name or its full path; else an absolute or "~" path of a recording
// anywhere. When one id names several folders, the first in path order is taken and the server
// log says which. The package found has its legacy file names brought up to date.
Result<RecordingProject, McpError> resolveRecording(const nlohmann::json& arguments);

// The file's modification time in seconds since 1970, or none when it cannot be read.
std::optional<double> modificationTime(const std::filesystem::path& file);

} // namespace qc::agent
