#pragma once

#include "agent/tools/edit/EditCall.h"

#include <nlohmann/json.hpp>

namespace qc::agent::editing {

// The cut tools' branches: each changes the call's document and writes its message.
Result<void, McpError> cut(EditCall& call);
Result<void, McpError> updateCut(EditCall& call);
Result<void, McpError> restoreCut(EditCall& call);
Result<void, McpError> trim(EditCall& call);

// The property schemas cut and update_cut share.
const nlohmann::json& cutFields();

// Marks a cut's edges as clip split times (inside the recording, once each), and takes away the
// marks only this cut needed.
void addSplits(const CutEdit& cut, EditDocument& document, double duration);
void removeSplits(const CutEdit& cut, EditDocument& document);

} // namespace qc::agent::editing
