#pragma once

#include "media/audio/AudioMix.h"
#include "media/composition/Composition.h"
#include "media/effects/EffectsFile.h"
#include "model/timemap/TimeMap.h"
#include "platform/movie/MovieInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qc::media {

// What a preview player item or an export is made from.
struct Playback {
    Composition composition;
    // The time map the composition was cut from.
    TimeMap map;
    // The composition's sound tracks in the order they were added.
    std::vector<AudioTrackRole> audioTracks;
    // The rendered key, click and marker sounds that the "sfx" track reads; none without
    // added sounds. Shared by the copies of this playback, deleted with the last of them.
    std::shared_ptr<const SoundEffects::EffectsFile> effectsFile;
    // The sound problems met while building, joined by "; "; none when there were none.
    std::optional<std::string> audioIssue;
    // The screen recording as read.
    movie::MovieInfo screen;
};

// Why a build failed: one sentence for the status line.
struct PlaybackError {
    std::string message;
};

} // namespace qc::media
