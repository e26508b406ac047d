#pragma once

#include "model/look/AudioSettings.h"
#include "model/timemap/TimeMap.h"
#include "model/typing/TypingEdit.h"

#include <span>
#include <string>
#include <vector>

namespace qc::media {

// A composition sound track and what it carries: "mic", "system", "sfx" or another recorded
// track's name.
struct AudioTrackRole {
    int id = 0;
    std::string role;
    bool operator==(const AudioTrackRole&) const = default;
};

// A straight change of volume from `from` to `to` over composition seconds [start, end).
struct VolumeRamp {
    double start = 0;
    double end = 0;
    float from = 1;
    float to = 1;
    bool operator==(const VolumeRamp&) const = default;
};

// How loud one track plays over time: `volume` from the start, then each ramp in turn; after a
// ramp the volume stays where it ended.
struct TrackVolume {
    int trackId = 0;
    std::string role;
    float volume = 1;
    std::vector<VolumeRamp> ramps; // in time order

    float at(double t) const;
    bool operator==(const TrackVolume&) const = default;
};

struct AudioMix {
    std::vector<TrackVolume> tracks; // one per track, in the track list's order

    // The volume settings of a track; none when the mix does not name it.
    const TrackVolume* track(int id) const;
};

// The mix for a composition's sound tracks: each role at its volume, the recorded sound muted
// over sped-up typing when the settings ask (fading out over 0.08 s at a section's start and in
// over its last 0.08 s), and a continuous voice faded out and in over 0.015 s at each of its
// jumps. `voiceSlices` are the slices the voice was cut from. Cannot fail.
AudioMix makeAudioMix(std::span<const AudioTrackRole> tracks, const TimeMap& map, const AudioSettings& audio,
                      std::span<const TypingEdit> typingEdits, const std::vector<TimeMap::Slice>& voiceSlices);

} // namespace qc::media
