#include "agent/core/AgentPath.h"

#include "base/folders/StandardLocations.h"

#include <algorithm>
#include <cstdio>

namespace qc::agent {

Result<std::filesystem::path, McpError> agentPath(std::string_view text, std::string_view argument)
{
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (control != text.end()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(static_cast<unsigned char>(*control)));
        return fail(McpError{std::string(argument) + " holds a control character (" + code
                             + "), which no file path can hold: give the path without it."});
    }
    if (text == "~")
        return files::homeFolder();
    if (text.starts_with("~/"))
        return files::homeFolder() / std::string(text.substr(2));
    return std::filesystem::path(std::string(text));
}

} // namespace qc::agent
