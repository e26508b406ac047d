#include "agent/core/AgentPath.h"

#include "base/folders/StandardLocations.h"

#include <cstdio>
#include <optional>

namespace qc::agent {

Result<std::filesystem::path, McpError> agentPath(std::string_view text, std::string_view argument)
{
    // The C0 controls and DEL are single bytes; the C1 controls (U+0080 to U+009F, such as the
    // next-line character U+0085) are written in UTF-8 as 0xC2 followed by 0x80 to 0x9F. No other
    // character's encoding holds that pair.
    std::optional<unsigned> control;
    for (std::size_t i = 0; i < text.size() && !control; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f)
            control = byte;
        else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                 && static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            control = static_cast<unsigned char>(text[i + 1]);
    }
    if (control) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", *control);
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
