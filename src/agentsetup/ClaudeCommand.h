#pragma once

#include "base/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qc::agent::claude_command {

// The claude command of Claude Code: where it is and how it is run. Blocking: never on the
// main thread.

// The login shell's answer to "command -v claude" when it is an absolute path, else the first
// usual install place that holds an executable file; looked up afresh at every call.
std::optional<std::filesystem::path> find();

// Runs the claude command with the arguments, directly (no shell reads them), with its own
// folder first on PATH so that an interpreter installed beside it is found. Fails with its
// output, trimmed, or "The claude command failed." when it printed nothing; with a sentence
// when it is missing or cannot be started.
Result<void, std::string> run(const std::vector<std::string>& arguments);

} // namespace qc::agent::claude_command
