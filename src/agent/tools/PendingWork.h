#pragma once

#include "agent/core/McpError.h"

#include <string>
#include <string_view>

namespace qc::agent {

// The failure of a tool whose last step needs a part of Quellcast this build does not have
// yet (the movie reader, the exporter, the activity analysis): `what` names what the agent
// asked for, as the start of the sentence.
inline McpError notAvailableYet(std::string_view what)
{
    return McpError{std::string(what) + " isn't available in this build of Quellcast yet; the other tools work."};
}

} // namespace qc::agent
