#pragma once

#include "session/take/TakeTypes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qc::setuplink {

// The device a typed value names, in three passes over the list in order, the first hit
// winning: the exact id; the name, ignoring case; a name that contains the value, ignoring
// case. None when nothing matches.
std::optional<InputDevice> deviceNamed(std::string_view value, const std::vector<InputDevice>& devices);

// A switch word: none for an empty value; "1", "true", "yes" and "on" (any case) are true,
// any other word is false.
std::optional<bool> flagWord(std::string_view value);

} // namespace qc::setuplink
