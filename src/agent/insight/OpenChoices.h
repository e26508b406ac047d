#pragma once

#include "model/edits/EditDocument.h"
#include "model/pointer/CursorTrack.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace qc::agent {

using Stretch = std::pair<double, double>; // recording seconds, start and end

// What the take leaves open for an edit, each a question for the person with its default:
// "opening" (when something happens after 1.5 s), "ending", "pauses" (when there are quiet
// stretches between actions), "zoom" and "webcam" (when `talking` holds stretches). With
// `document`, each says whether those edits settle it ("settled", "open") and the open ones come
// first. Times in the texts are recording seconds. Never fails.
nlohmann::json openChoices(const CursorTrack& track, double duration, double quietMin, bool hasSpeech,
                           const std::optional<EditDocument>& document, const std::vector<Stretch>& screenChanges,
                           const std::vector<Stretch>& talking);

} // namespace qc::agent
