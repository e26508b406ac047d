#pragma once

#include "agent/insight/OpenChoices.h"
#include "agent/insight/SummaryTimes.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The later sections of get_summary, each from the loaded pointer record, edits and times.
namespace qc::agent::summary {

// When someone speaks on the microphone track: stretches, none when the track is silent.
// `absent` when the take recorded no microphone; `failure` (a sentence) when it did but the
// track could not be read.
struct Speech {
    std::vector<Stretch> stretches;
    bool absent = false;
    std::optional<std::string> failure;
};
Speech speech(const RecordingProject& project, const CursorTrack& track, double duration);

// Half-second steps whose picture changes by more than 0.05, joined into stretches; the
// sentence of the measure when the screen video cannot be decoded.
Result<std::vector<Stretch>, std::string> screenChanges(const RecordingProject& project, double duration,
                                                       std::stop_token stop);

// Stretches of at least 4 s of talk with no on-screen click, key or screen change.
std::vector<Stretch> talkingWithoutAction(const std::vector<Stretch>& speech, const CursorTrack& track,
                                          const std::vector<Stretch>& changes);

// Marks "probably_stray" on clicks of a take without click targets that nothing follows but
// another click within 3 s.
void markStrayClicks(nlohmann::json& events, const CursorTrack& track, const std::vector<Stretch>& changes);

// Stretches of at least 0.2 s with the pointer off the screen.
std::vector<Stretch> pointerOffScreen(const CursorTrack& track);

// The current edits: zooms, cuts, typing speed-ups, hidden pointer and whether it was polished.
nlohmann::json edits(const EditDocument& document, const SummaryTimes& times);

} // namespace qc::agent::summary
