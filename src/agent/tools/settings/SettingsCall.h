#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "speech/transcript/RecordingTranscript.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"

#include <nlohmann/json.hpp>

#include <stop_token>
#include <string>

namespace qc::agent::settings {

using Json = nlohmann::json;

// One call of a settings tool: the recording, its arguments and the working document the tool
// changes before the dispatcher saves it. `note` is added after the settings summary.
struct SettingsCall {
    RecordingProject project;
    Json arguments;
    EditDocument document;
    std::stop_token stop;
    std::string note;
};

// A tool's change of the working document; its failure is the sentence the agent reads, and
// nothing is saved after it.
using SettingsChange = Result<void, McpError>;

// The argument when it is a number in 0...1, none when it is absent or of another type; any
// other number fails with "<key> must be 0 to 1.".
Result<std::optional<double>, McpError> unit(const Json& arguments, std::string_view key);

// "#RRGGBB" (the "#" and blanks around it optional) as an opaque colour; none for anything
// else, eight-digit colours included.
std::optional<RGBAColor> hexColor(std::string_view text);

// Each word's first letter in upper case and the rest in lower case: "top left" gives "Top Left".
std::string capitalised(const std::string& text);
std::string lowered(const std::string& text);

} // namespace qc::agent::settings
