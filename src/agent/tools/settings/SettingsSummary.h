#pragma once

#include "model/edits/EditDocument.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc::agent::settings {

// How a recording's edits set its subtitles, webcam, sound, canvas and redrawn pointer, in the
// words and units of the settings tools' arguments: {"camera", "canvas", "captions", "cursor",
// "sound"}. Lengths, shares and volumes carry at most two decimals. Reads only the document.
nlohmann::json settingsSummary(const EditDocument& document);

// The number written with two decimals, read back, so that the JSON shows no long fraction.
double twoDecimals(double value);

// The name of the weight nearest a stored caption weight, lower case; the lighter name wins a
// tie.
std::string weightName(int weight);

// The JSON text the settings tools answer with: indented, keys sorted, "{}" when it cannot be
// written.
std::string jsonText(const nlohmann::json& value);

} // namespace qc::agent::settings
