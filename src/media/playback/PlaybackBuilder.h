#pragma once

#include "base/Result.h"
#include "media/audio/AudioMix.h"
#include "media/playback/EditSnapshot.h"
#include "media/playback/ItemKey.h"
#include "media/playback/Playback.h"
#include "image/ImageOps.h"
#include "render/renderer/CursorRenderer.h"

#include <atomic>
#include <memory>
#include <optional>
#include <span>

namespace qc::media {

// Builds what the preview plays and the export writes from one snapshot of the edits. The
// editor model's rebuild task (80 ms after an edit) takes a snapshot, compares `itemKey()` with
// the key of the item that plays, and then either keeps the item and asks only for
// `makeRenderer` and `makeAudioMix`, or asks for `makePlayback` first. Nothing here touches a
// player or a window, so the agent server exports through the same calls.
// Every function only reads the snapshot: any thread, several at once.
class PlaybackBuilder {
public:
    explicit PlaybackBuilder(EditSnapshot snapshot, std::shared_ptr<const render::ImageOps> ops = nullptr);

    const EditSnapshot& snapshot() const { return snapshot_; }

    ItemKey itemKey() const;

    // The composition cut from the time map, with the recorded sound tracks and the external
    // voice. Fails when "screen.mov" is missing or unreadable, or has no video track ("No video
    // frames were captured."). Sound problems do not fail the build: they are collected in
    // `Playback::audioIssue` and the track is left out. `cancel` stops it early (an empty
    // message).
    Result<Playback, PlaybackError> makePlayback(const std::atomic<bool>* cancel = nullptr) const;

    // The frame renderer for the preview (`preview` true) or for an export or agent frames.
    Result<std::shared_ptr<const render::CursorRenderer>, PlaybackError> makeRenderer(const Playback& playback,
                                                                                       bool preview) const;

    // Where the pointer is and when it is hidden, as the renderer that `makeRenderer(playback,
    // false)` makes has them, without its pictures and canvas. Fails as that call does.
    Result<render::CursorRenderer::PointerPlaces, PlaybackError> makePointerPlaces(const Playback& playback) const;

    // The volumes and ramps of a composition's sound tracks.
    AudioMix makeAudioMix(std::span<const AudioTrackRole> tracks, const TimeMap& map) const;

    // The slices a continuous voice (and the webcam) follow: the map's own slices unless the
    // voice plays on through sped-up typing.
    std::vector<TimeMap::Slice> voiceSlices(const TimeMap& map) const;
    double voiceCut(double start, double end, double length) const;

    // The webcam look as played: the face position found in the webcam picture fills in an
    // automatic one.
    CameraSettings playedCamera() const;

    // The external voice when one is attached, enabled and its file is in the package.
    std::optional<ExternalAudio> playedExternalAudio() const;

    // The time map of the snapshot's edits over a recording of `sourceDuration` seconds.
    TimeMap timeMap(double sourceDuration) const;
    // The length of the recording's clock: the highlight performance's for a still picture that
    // has one, else the screen movie's.
    double sourceDuration(double screenDuration) const;
    // The screen track cut from the map; for a still picture with a performance every slice
    // shows the whole movie (`screenDuration` long) stretched over it.
    std::vector<TrackSegment> screenSegments(const TimeMap& map, double screenDuration) const;

    // The error every builder gives for a recording without pictures.
    static PlaybackError noFrames();

    // Adds the second-shot track of the picture transitions and the webcam track (with the
    // webcam's facts) to a playback whose map and screen track are made; track ids from `nextId`.
    // Reads no sound, so pictures and motion can be built without it.
    void addPictureTracks(Playback& playback, const std::vector<TimeMap::Slice>& voice, int& nextId) const;

private:
    // The renderer's inputs but for its pointer pictures and subtitles, the canvas checked.
    Result<render::RendererInputs, PlaybackError> rendererInputs(const Playback& playback, bool preview) const;

    EditSnapshot snapshot_;
    std::shared_ptr<const render::ImageOps> ops_;
};

} // namespace qc::media
