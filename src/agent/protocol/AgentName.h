#pragma once

#include <optional>
#include <string>

namespace qc::agent {

// The display name of the connected agent application, from the client's name (known products
// by a word in it) or else its title when that is short; none when neither tells.
std::optional<std::string> agentName(const std::optional<std::string>& name, const std::optional<std::string>& title);

} // namespace qc::agent
