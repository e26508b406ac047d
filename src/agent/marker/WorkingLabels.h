#pragma once

#include <optional>
#include <string_view>

namespace qc::agent {

// The progress label an open editor shows while the named tool works on its recording; none
// for the tools that leave no marker.
std::optional<std::string_view> workingLabel(std::string_view tool);

} // namespace qc::agent
