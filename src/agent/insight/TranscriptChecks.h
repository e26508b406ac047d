#pragma once

#include "agent/insight/CircleCues.h"
#include "model/typing/CutEdit.h"
#include "speech/transcript/RecordingTranscript.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace qc::agent {

// The fillers and retakes as suggested cuts, in the order given: what the cut removes, the
// repeat that stays, and for a retake whose first attempt holds clicks, those clicks and a
// warning that cutting it loses the action. Pure.
nlohmann::json cleanupRows(const std::vector<speech::RecordingTranscript::Cleanup>& cleanup,
                           const std::vector<double>& clickTimes, const OutputTime& out);

// The cut edges that fall inside a spoken word (more than 0.03 s from both of its edges), at
// most one word per edge, start edge first, each with the two times that clear the word; the
// text "none" when no edge clips a word. Pure.
nlohmann::json clippedCuts(const std::vector<CutEdit>& cuts, const std::vector<SpokenWord>& words);

} // namespace qc::agent
