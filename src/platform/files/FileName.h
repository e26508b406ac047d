#pragma once

#include <string_view>

namespace qc::files {

// A name of an entry directly inside a folder: not empty, not "." or "..", and without a
// folder separator or a NUL character. A name that passes can be joined to a folder without
// the result ever pointing outside it.
bool isBareFileName(std::string_view name);

} // namespace qc::files
