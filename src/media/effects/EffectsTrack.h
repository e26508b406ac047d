#pragma once

#include "base/Result.h"
#include "media/effects/SoundEvent.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qc::SoundEffects {

// Recorded variants of each kind of sound (48 kHz mono), from the sound library. A kind
// without variants is synthesized.
using Variants = std::map<Kind, std::vector<std::vector<float>>>;

// Effects files are named "quellcast-sfx-<process id>-<UUID>.wav".
inline constexpr std::string_view kFilePrefix = "quellcast-sfx-";

// The longest video that gets added sounds: a 16-bit WAV file holds at most about 12.4 hours.
inline constexpr double kLongestDuration = 12 * 3600.0;

// Mixes the sounds of `events` into one mono 16-bit 48 kHz WAV file of `duration` seconds in
// `scratch` (the system's temporary folder when absent), with a soft limiter so that
// overlapping sounds never clip. Every random choice comes from one generator seeded the same
// way for each render: the same events give the same samples. None when there is nothing to
// render; a sentence when the duration is too long or the file cannot be written (nothing is
// left behind then). Any thread.
Result<std::optional<std::filesystem::path>, std::string> render(const std::vector<Event>& events, double duration,
                                                                   const Variants& custom,
                                                                   const std::optional<std::filesystem::path>& scratch);

// Deletes the effects files of earlier renders in `folder` (the private scratch folder when absent)
// but `keep`: this process's, and those of copies of the program that have ended. Files of a
// copy that still runs, and files of other users, are never touched; a file whose name
// carries no process number goes once it is a day old. Never fails.
// With `ownFiles` false the files of this process stay too: a playback build uses that, since
// each of this process's files goes with the last playback that reads it (`EffectsFile`).
void cleanUpOldFiles(const std::optional<std::filesystem::path>& keep,
                     const std::optional<std::filesystem::path>& folder, bool ownFiles = true);

} // namespace qc::SoundEffects
