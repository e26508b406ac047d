#pragma once

#include "media/effects/EffectsTrack.h"
#include "media/playback/Playback.h"
#include "model/look/AudioSettings.h"
#include "model/pointer/CursorTrack.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc::media {

// Adds the "sfx" track to a playback being built: the key, click and marker sounds of the
// shown pointer record on the playback's time map, rendered into `scratch` with the sound
// library's recorded sounds of the chosen style, as track `trackId`. Returns the sound problem to
// report ("sound effects: " and a sentence) when rendering failed; the build goes on without
// the track. Adds nothing when no sound is asked for.
std::optional<std::string> addSoundEffects(Playback& playback, int trackId, const CursorTrack& shownTrack,
                                           const AudioSettings& audio,
                                           const std::vector<std::pair<double, double>>& highlightDrags,
                                           const std::filesystem::path& scratch);

} // namespace qc::media
