#pragma once

#include <string>

namespace qc::agent {

// The editing guide get_guide answers with: how to go about a clean edit with the tools, in one
// line of text.
const std::string& editingGuide();

} // namespace qc::agent
