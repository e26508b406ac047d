/*
 * Parses a message with the shared limited JSON reader, capped at maxMessageDepth.
 */
#include "agent/protocol/MessageText.h"

#include "platform/files/LimitedJson.h"

namespace qc::agent {

Result<nlohmann::json, std::string> parseMessage(std::string_view line)
{
    return parseLimitedJson(line, maxMessageDepth);
}

} // namespace qc::agent
