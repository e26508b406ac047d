/*
 * Builds a volume curve per sound track and evaluates it at a moment. makeAudioMix first gathers
 * the output stretches to mute, then gives the tracks a base level and the ramps that dip to
 * silence and back. The ramps are left sorted by start, because TrackVolume::at finds the current
 * one by binary search.
 */
#include "media/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace qc::media {

namespace {

constexpr double kMuteFade = 0.08;
constexpr double kJumpFade = 0.015;
// Sped-up sections shorter than this in the output keep their sound.
constexpr double kShortestMute = 0.16;

} // namespace

float TrackVolume::at(double t) const
{
    // Finds the first ramp that starts after t, so the one before it is the latest to have
    // started. At a voice jump at 5 s, t = 5 picks the fade-in (0 to level), not the fade-out that
    // ends there.
    auto after = std::upper_bound(ramps.begin(), ramps.end(), t,
                                  [](double value, const VolumeRamp& r) { return value < r.start; });
    if (after == ramps.begin())
        return volume;
    const VolumeRamp& r = *std::prev(after);
    // A ramp without a positive length jumps straight to its target, which also keeps the division
    // below from dividing by zero.
    if (t >= r.end || !(r.end > r.start))
        return r.to;
    const double u = (t - r.start) / (r.end - r.start);
    return static_cast<float>(r.from + (r.to - r.from) * u);
}

const TrackVolume* AudioMix::track(int id) const
{
    for (const TrackVolume& t : tracks)
        if (t.trackId == id)
            return &t;
    return nullptr;
}

AudioMix makeAudioMix(std::span<const AudioTrackRole> tracks, const TimeMap& map, const AudioSettings& audio,
                      std::span<const TypingEdit> typingEdits, const std::vector<TimeMap::Slice>& voiceSlices)
{
    std::vector<std::pair<double, double>> mutes;
    if (audio.muteDuringTypingSpeedUp) {
        std::vector<TypingEdit> edits(typingEdits.begin(), typingEdits.end());
        std::stable_sort(edits.begin(), edits.end(), [](const TypingEdit& a, const TypingEdit& b) { return a.start < b.start; });
        for (const TypingEdit& edit : edits) {
            const double s = map.output(edit.start), e = map.output(edit.end);
            // The limit is two 0.08 s fades, so the fade-out ends before the fade-in begins: a
            // section at 2.0...2.5 s fades over 2.0...2.08 and 2.42...2.5.
            if (e - s > kShortestMute)
                mutes.emplace_back(s, e);
        }
    }

    AudioMix mix;
    for (const AudioTrackRole& track : tracks) {
        TrackVolume volume;
        volume.trackId = track.id;
        volume.role = track.role;
        const double v = track.role == "system" ? audio.systemVolume : track.role == "mic" ? audio.micVolume : audio.effectsVolume;
        volume.volume = static_cast<float>(v);
        const float level = volume.volume;
        if (track.role == "mic" && audio.continuousVoice) {
            for (std::size_t i = 1; i < voiceSlices.size(); ++i) {
                const TimeMap::Slice& a = voiceSlices[i - 1];
                const TimeMap::Slice& b = voiceSlices[i];
                // Slices that continue in the source within 0.1 ms are no jump and get no dip. The
                // second test keeps the fade-out from starting at or before time 0.
                if (std::abs(a.src + a.dur - b.src) > 1e-4 && b.out > kJumpFade) {
                    volume.ramps.push_back({b.out - kJumpFade, b.out, level, 0});
                    volume.ramps.push_back({b.out, b.out + kJumpFade, 0, level});
                }
            }
        } else if (track.role != "sfx") {
            for (const auto& [s, e] : mutes) {
                volume.ramps.push_back({s, s + kMuteFade, level, 0});
                volume.ramps.push_back({e - kMuteFade, e, 0, level});
            }
        }
        // Stable, so ramps with equal starts keep the order they were added in; at() uses the last
        // of them.
        std::stable_sort(volume.ramps.begin(), volume.ramps.end(),
                         [](const VolumeRamp& a, const VolumeRamp& b) { return a.start < b.start; });
        mix.tracks.push_back(std::move(volume));
    }
    return mix;
}

} // namespace qc::media
