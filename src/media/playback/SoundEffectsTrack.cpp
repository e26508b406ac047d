#include "media/playback/SoundEffectsTrack.h"

#include "base/log/Log.h"
#include "media/effects/SoundEvents.h"
#include "media/sounds/SoundLibrary.h"
#include "model/package/RecordingsFolder.h"

#include <cstdio>

namespace qc::media {

std::optional<std::string> addSoundEffects(Playback& playback, int trackId, const CursorTrack& shownTrack,
                                           const AudioSettings& audio,
                                           const std::vector<std::pair<double, double>>& highlightDrags,
                                           const std::filesystem::path& scratch)
{
    const std::vector<SoundEffects::Event> events =
        SoundEffects::events(shownTrack, playback.map, audio.keySounds, audio.clickSounds,
                             audio.highlightSounds ? highlightDrags : std::vector<std::pair<double, double>>{});
    const double duration = playback.map.outputDuration();
    SoundEffects::Variants custom;
    if (!events.empty())
        custom = SoundLibrary::shared().decodedSounds(audio.soundStyle);
    auto rendered = SoundEffects::render(events, duration, custom, scratch);
    if (!rendered) {
        Log::write("sound effects failed: " + rendered.error());
        return "sound effects: " + rendered.error();
    }
    // Files left by copies of the program that ended (a crash) go; this copy's own files go with
    // the playbacks that read them.
    SoundEffects::cleanUpOldFiles(std::nullopt, scratch, false);
    if (!*rendered) {
        // Nothing to hear: a package's scratch folder made for the file does not stay behind.
        RecordingsFolder::releaseScratch(scratch);
        return std::nullopt;
    }
    playback.effectsFile = std::make_shared<const SoundEffects::EffectsFile>(**rendered);
    SoundTrack track;
    track.id = trackId;
    track.role = "sfx";
    track.file = **rendered;
    track.stream = 0;
    // The file is as long as the edited video and plays from its start.
    track.segments.push_back({0, playback.composition.duration, 0, playback.composition.duration});
    playback.composition.sound.push_back(track);
    playback.audioTracks.push_back({track.id, track.role});
    char line[96];
    std::snprintf(line, sizeof line, "sound effects: %zu sounds, %.2fs", events.size(), duration);
    Log::write(line);
    return std::nullopt;
}

} // namespace qc::media
