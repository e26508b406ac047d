#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qc::agent::settings {

// The font families installed, by name, as fontconfig lists them: no window system is needed,
// so the agent server can answer without a display. Sorted, each name once. Any thread.
std::vector<std::string> installedFontFamilies();

// The installed family whose name equals `name` when case is ignored, under its own name.
std::optional<std::string> installedFamily(const std::string& name);

} // namespace qc::agent::settings
