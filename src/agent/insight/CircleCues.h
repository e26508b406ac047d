#pragma once

#include "model/pointer/ClickTarget.h"
#include "model/typing/CutEdit.h"
#include "model/zoom/ZoomSegment.h"
#include "speech/transcript/RecordingTranscript.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace qc::agent {

using SpokenWord = speech::RecordingTranscript::Word;

// A recording time as a time of the edited video: null inside a cut (both ends included),
// otherwise two decimals.
using OutputTime = std::function<nlohmann::json(double)>;

// Whether `t` lies inside one of the cuts, both ends counting as inside.
bool insideCut(double t, const std::vector<CutEdit>& cuts);

// The words that stay in the edited video: those whose start is not inside a cut.
std::vector<SpokenWord> keptWords(const std::vector<SpokenWord>& words, const std::vector<CutEdit>& cuts);

// The moments the narration points at one thing on screen ("click the Save button", "right
// here"), in the order they are said: the cue word, the word that names the thing, the element
// clicked soon after (when the pointer record knows what a click hit) and whether the camera
// is already zoomed in there. French word lists for "fr", English for every other language.
// Pure.
nlohmann::json circleCues(const std::vector<SpokenWord>& kept, std::string_view language,
                          const std::vector<ClickTarget>& targets, const std::vector<ZoomSegment>& zooms,
                          const OutputTime& out);

} // namespace qc::agent
