#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"

#include <filesystem>
#include <string_view>

namespace qc::agent {

// The one judge of a path an agent gave, for every tool that takes one: a leading "~" or "~/"
// is the home folder. A path holding a NUL (which would end it early, so that another file
// than the one named is written or read) or any other control character, C0 or C1, is refused
// with a sentence naming `argument`, and nothing is made of it.
Result<std::filesystem::path, McpError> agentPath(std::string_view text, std::string_view argument);

} // namespace qc::agent
