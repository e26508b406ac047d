/*
 * Turns one snapshot of a recording and its edits into a `Playback`, and then that `Playback` into
 * a renderer or the pointer's places. The time map comes first, from the source's length, and the
 * screen, webcam, second-shot and sound segments are cut from it. The webcam and the voice share
 * one list of slices, which may differ from the map's, so that they stay together. With a
 * highlight script the source clock is the script's and not the movie's. A failure of the screen
 * or the canvas ends the work, while sound problems are collected in `audioIssue` and an
 * unreadable webcam is logged and left out.
 */
#include "media/playback/PlaybackBuilder.h"
#include "media/playback/SoundEffectsTrack.h"
#include "model/package/RecordingsFolder.h"
#include "model/timemap/RecordingTimeMap.h"

#include "base/kept/RecentlyMade.h"
#include "base/log/Log.h"
#include "platform/movie/MovieReader.h"
#include "platform/settings/SettingsStore.h"
#include "render/captions/CaptionRenderer.h"
#include "render/highlights/TextHighlighter.h"
#include "render/renderer/PointerImages.h"
#include "image/CpuImageOps.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace qc::media {

namespace {

// Passed to `soundSegments` in place of a footage length, so no end is set for a sound; the webcam
// passes its real duration.
constexpr double kOpenEnd = std::numeric_limits<double>::infinity();
// Encoders and players take nothing larger (HEVC's largest level holds 8192 × 4352 pixels).
constexpr double kLargestSide = 8192;
constexpr double kLargestArea = 8192.0 * 4352.0;

// An edit that moves time: more than one slice, a cut or a frame hold.
bool movesTime(const TimeMap& map)
{
    return map.slices().size() > 1 || !map.cuts().empty() || !map.frameHolds().empty();
}

// The pointer record without the clicks the user chose to ignore.
std::shared_ptr<const CursorTrack> withoutIgnoredClicks(const CursorTrack& track, const std::vector<double>& ignoredClicks)
{
    // A copy, because the record is shared with other snapshots and must stay as loaded.
    auto shown = std::make_shared<CursorTrack>(track);
    // Clicks are matched by time, within 0.02 s either way: an ignored 3.00 removes a click at
    // 3.01 and leaves one at 3.05.
    std::erase_if(shown->clicks, [&](const ClickEvent& c) {
        for (double t : ignoredClicks)
            if (std::abs(c.t - t) <= 0.02)
                return true;
        return false;
    });
    return shown;
}

// Holding the record, and not just its address, keeps it alive while the key exists, so no other
// record can turn up at the same address and be taken for it.
struct ShownKey {
    std::shared_ptr<const CursorTrack> track;
    std::vector<double> ignoredClicks;
};

// The pointer record as shown. The last one made is kept, so the rebuilds after later edits hand
// the renderer the same record and it keeps the pointer tables it made from it.
std::shared_ptr<const CursorTrack> shownTrack(const std::shared_ptr<const CursorTrack>& track,
                                              const std::vector<double>& ignoredClicks)
{
    // With nothing ignored the session's own record goes out, so its address stays the same
    // without any keeping.
    if (ignoredClicks.empty())
        return track;
    // Static, so it outlives this builder: a later one with the same record and the same ignored
    // times can get the same pointer back.
    static RecentlyMade<ShownKey, CursorTrack> kept(1);
    return kept.get([&](const ShownKey& key) { return key.track == track && key.ignoredClicks == ignoredClicks; },
                    [&] { return ShownKey{track, ignoredClicks}; },
                    [](const ShownKey& key) { return withoutIgnoredClicks(*key.track, key.ignoredClicks); });
}

} // namespace

PlaybackBuilder::PlaybackBuilder(EditSnapshot snapshot, std::shared_ptr<const render::ImageOps> ops)
    : snapshot_(std::move(snapshot)), ops_(ops ? std::move(ops) : std::make_shared<render::CpuImageOps>())
{
    // The other methods read through `track` without a check, so a null one becomes an empty
    // record here.
    if (!snapshot_.track)
        snapshot_.track = std::make_shared<const CursorTrack>();
}

// One sentence for several cases: a movie without a video track, a length that is not positive, no
// screen segments, or a picture without a size.
PlaybackError PlaybackBuilder::noFrames()
{
    return {"No video frames were captured."};
}

// Equal keys mean the playing item can stay. An edit that `makePlayback` starts to read has to be
// added here as well, or changing it would not lead to a new item.
ItemKey PlaybackBuilder::itemKey() const
{
    const EditDocument& e = snapshot_.edits;
    ItemKey key;
    key.typing = e.typing;
    key.keySounds = e.audio.keySounds;
    key.clickSounds = e.audio.clickSounds;
    key.soundStyle = e.audio.soundStyle;
    key.soundsVersion = snapshot_.soundsVersion;
    key.cuts = e.cuts;
    key.highlightSounds = e.audio.highlightSounds;
    // The script is flattened to its duration followed by each pass's two times: 12 s with passes
    // 1 to 3 and 5 to 8 gives 12, 1, 3, 5, 8. Text and colour stay out, as they concern the
    // renderer alone.
    if (snapshot_.script) {
        key.script.push_back(snapshot_.script->duration);
        for (const HighlightScript::Pass& pass : snapshot_.script->passes) {
            key.script.push_back(pass.down);
            key.script.push_back(pass.up);
        }
    }
    key.continuousVoice = e.audio.continuousVoice;
    key.ignoredClicks = e.ignoredClicks;
    // Records that the loudness is there, not its values: its arrival changes the key once, since
    // it can move the voice's cuts.
    key.voiceEnvelopeReady = snapshot_.voiceEnvelope.has_value();
    key.holds = e.holds;
    // Taken as played, so the key also changes when the external file appears or disappears on
    // disk.
    key.external = playedExternalAudio();
    return key;
}

// A face position in the settings wins; the found one fills in when there is none. With the
// picture mirrored, a face found at 0.3 is shown at 0.7.
CameraSettings PlaybackBuilder::playedCamera() const
{
    CameraSettings camera = snapshot_.edits.camera;
    // The face finder looks at the picture as recorded; the settings speak of it as shown.
    if (!camera.faceX && snapshot_.faceX && std::isfinite(*snapshot_.faceX))
        camera.faceX = camera.mirror ? 1 - *snapshot_.faceX : *snapshot_.faceX;
    return camera;
}

std::optional<ExternalAudio> PlaybackBuilder::playedExternalAudio() const
{
    const auto& external = snapshot_.edits.audio.external;
    if (!external || !external->enabled)
        return std::nullopt;
    // The form with an error code does not throw: a file that cannot be looked up counts as
    // absent, like one switched off.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(snapshot_.project.folder / external->file, ec))
        return std::nullopt;
    return external;
}

// The record goes in with its ignored clicks still present; the edits that list them go along.
// `sourceDuration` must be on the source clock, which with a script is not the movie's length.
TimeMap PlaybackBuilder::timeMap(double sourceDuration) const
{
    return recordingTimeMap(sourceDuration, *snapshot_.track, snapshot_.edits);
}

// A still picture's movie of 2 s with a 12 s script counts as 12 s, for the time map and the
// renderer alike.
double PlaybackBuilder::sourceDuration(double screenDuration) const
{
    return snapshot_.script ? snapshot_.script->duration : screenDuration;
}

std::vector<TrackSegment> PlaybackBuilder::screenSegments(const TimeMap& map, double screenDuration) const
{
    std::vector<TrackSegment> segments = Composition::screenSegments(map);
    // The places in the output come from the map either way. With a script just the source side is
    // replaced: each segment reads the whole movie from 0, because the map's source times are on
    // the script's clock and may lie past the movie's end.
    if (snapshot_.script)
        for (TrackSegment& segment : segments) {
            segment.src = 0;
            segment.srcDur = screenDuration;
        }
    return segments;
}

double PlaybackBuilder::voiceCut(double start, double end, double length) const
{
    return media::voiceCut(start, end, length, snapshot_.edits.typing,
                           snapshot_.voiceEnvelope ? &*snapshot_.voiceEnvelope : nullptr);
}

// Used for the webcam and "mic" tracks; recorded tracks of other roles keep the map's own slices.
// Without the continuous voice the two lists are equal.
std::vector<TimeMap::Slice> PlaybackBuilder::voiceSlices(const TimeMap& map) const
{
    // A performed still picture has no recorded voice to keep whole.
    if (!snapshot_.edits.audio.continuousVoice || snapshot_.script)
        return map.slices();
    return map.continuousSlices([this](double start, double end, double length) { return voiceCut(start, end, length); });
}

AudioMix PlaybackBuilder::makeAudioMix(std::span<const AudioTrackRole> tracks, const TimeMap& map) const
{
    // An external voice has the role "mic" too, so it counts here. Without such a track the slices
    // are not worked out and an empty list goes on.
    const bool voiceTrack = std::any_of(tracks.begin(), tracks.end(), [](const AudioTrackRole& t) { return t.role == "mic"; });
    const std::vector<TimeMap::Slice> voice = voiceTrack ? voiceSlices(map) : std::vector<TimeMap::Slice>{};
    return media::makeAudioMix(tracks, map, snapshot_.edits.audio, snapshot_.edits.typing, voice);
}

// `cancel` may be null. It is asked twice, before the picture and sound tracks are added and
// before the sound effects are made; a cancelled build fails with an empty message.
Result<Playback, PlaybackError> PlaybackBuilder::makePlayback(const std::atomic<bool>* cancel) const
{
    const std::filesystem::path screenFile = snapshot_.project.screenURL();
    // One decoding thread is enough, as the reader is asked for the movie's description and no
    // pictures.
    auto reader = movie::MovieReader::open(screenFile, 1);
    if (!reader) {
        // A file that exists but holds no picture is told apart by the reader's own words, so this
        // text has to change together with the reader's message.
        std::error_code ec;
        if (std::filesystem::exists(screenFile, ec) && reader.error().message.find("no video track") != std::string::npos)
            return fail(noFrames());
        return fail(PlaybackError{"The screen recording cannot be opened. " + reader.error().message});
    }
    Playback playback;
    playback.screen = (*reader)->info();
    // Written as a negated comparison so that a duration that is not a number fails too.
    if (!(playback.screen.duration > 0))
        return fail(noFrames());
    playback.map = timeMap(sourceDuration(playback.screen.duration));
    const TimeMap& map = playback.map;

    Composition& c = playback.composition;
    c.duration = Composition::quantized(map.outputDuration());
    c.screen.id = Composition::kScreenTrackId;
    c.screen.file = screenFile;
    c.screen.segments = screenSegments(map, playback.screen.duration);
    if (c.screen.segments.empty())
        return fail(noFrames());
    if (cancel && cancel->load())
        return fail(PlaybackError{});

    // Worked out once and handed to the webcam, the external voice and the recorded one, so all
    // three are cut at the same places.
    const std::vector<TimeMap::Slice> voice = voiceSlices(map);
    std::vector<std::string> issues;
    // Ids are given out in order: webcam, external voice, recorded sounds, effects.
    // `addPictureTracks` moves the counter on for a webcam, so it has to run before the sound
    // tracks take theirs.
    int nextId = Composition::kScreenTrackId + 1;

    addPictureTracks(playback, voice, nextId);
    bool externalVoice = false;

    if (const auto external = playedExternalAudio()) {
        const std::filesystem::path file = snapshot_.project.folder / external->file;
        auto tracks = movie::soundTracks(file);
        if (tracks && !tracks->empty()) {
            // The first sound stream of the file is taken; further ones are not played. It takes
            // the role "mic" and so the voice's slices and mix.
            SoundTrack track;
            track.id = nextId++;
            track.role = "mic";
            track.file = file;
            track.stream = tracks->front().stream;
            track.shift = external->offset + external->nudge;
            track.segments = Composition::soundSegments(voice, track.shift, kOpenEnd);
            c.sound.push_back(track);
            playback.audioTracks.push_back({track.id, track.role});
            // Set once the track is really in: when the file holds no sound or cannot be read, the
            // recorded "mic" is still added below.
            externalVoice = true;
        } else {
            const std::string why = tracks ? "The file \"" + external->file + "\" holds no sound." : tracks.error().message;
            issues.push_back("external audio: " + why);
            Log::write("external audio failed: " + why);
        }
    }

    // The pointer record names the movie's sound streams by position. With three streams and two
    // roles the third stream is left out, and without roles no recorded sound is added.
    const std::vector<std::string> roles = snapshot_.track->audioTracks.value_or(std::vector<std::string>{});
    const std::vector<movie::SoundTrackInfo>& recorded = playback.screen.sound;
    for (std::size_t i = 0; i < recorded.size() && i < roles.size(); ++i) {
        const std::string& role = roles[i];
        if (role == "mic" && externalVoice)
            continue;
        SoundTrack track;
        track.id = nextId++;
        track.role = role;
        track.file = screenFile;
        track.stream = recorded[i].stream;
        track.segments = Composition::soundSegments(role == "mic" ? voice : map.slices(), 0, kOpenEnd);
        c.sound.push_back(track);
        playback.audioTracks.push_back({track.id, track.role});
    }

    if (cancel && cancel->load())
        return fail(PlaybackError{});
    // The spans of the script's passes, from down to up, for the effects; empty for a screen
    // recording.
    std::vector<std::pair<double, double>> drags;
    if (snapshot_.script)
        for (const HighlightScript::Pass& pass : snapshot_.script->passes)
            drags.emplace_back(pass.down, pass.up);
    // The filtered record goes in, so ignored clicks bring no sound. A problem here is noted and
    // the playback is still returned.
    if (auto issue = addSoundEffects(playback, nextId++, *shownTrack(snapshot_.track, snapshot_.edits.ignoredClicks),
                                     snapshot_.edits.audio, drags,
                                     RecordingsFolder::scratch(snapshot_.project.folder)))
        issues.push_back(*issue);

    if (!issues.empty()) {
        std::string joined;
        for (const std::string& issue : issues)
            joined += (joined.empty() ? "" : "; ") + issue;
        playback.audioIssue = joined;
    }

    std::string roleList;
    for (const AudioTrackRole& t : playback.audioTracks)
        roleList += (roleList.empty() ? "" : ", ") + t.role;
    // `snprintf` cuts off what does not fit; the role list has no fixed length and is therefore
    // appended as a string afterwards.
    char line[160];
    std::snprintf(line, sizeof line, "playback built: %.2fs → %.2fs, %zu slices, audio tracks: ", playback.screen.duration,
                  map.outputDuration(), map.slices().size());
    Log::write(line + roleList);
    return playback;
}

// Needs the map and the screen track's file already in `playback`. A webcam that is missing,
// unreadable or without segments simply ends the method, so anything added after those returns
// would depend on the webcam.
void PlaybackBuilder::addPictureTracks(Playback& playback, const std::vector<TimeMap::Slice>& voice, int& nextId) const
{
    Composition& c = playback.composition;
    // The other side of every slide and app-switch joint, read from the screen recording. A
    // still picture looks the same on both sides.
    if (auto shots = snapshot_.script ? std::vector<TrackSegment>{} : Composition::secondShotSegments(playback.map); !shots.empty())
        c.secondShot = VideoTrack{Composition::kSecondShotTrackId, c.screen.file, std::move(shots)};

    // The webcam follows the voice, on its own clock.
    const std::filesystem::path cameraFile = snapshot_.project.cameraURL();
    // No webcam file is an ordinary case and is passed over silently; one that exists but does not
    // open is logged.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cameraFile, ec))
        return;
    auto camera = movie::MovieReader::open(cameraFile, 1);
    if (!camera) {
        Log::write("webcam left out: " + camera.error().message);
        return;
    }
    // Stored before the segments are known, so the renderer still gets the webcam's settings when
    // none of its footage falls in the video.
    playback.camera = (*camera)->info();
    const double offset = snapshot_.track->cameraOffset.value_or(0);
    auto segments = Composition::cameraSegments(voice, std::isfinite(offset) ? offset : 0, playback.camera->duration);
    if (segments.empty())
        return;
    // The id is taken here, at the very end, so a webcam left out uses up none.
    c.camera = VideoTrack{nextId++, cameraFile, std::move(segments)};
}

Result<render::RendererInputs, PlaybackError> PlaybackBuilder::rendererInputs(const Playback& playback, bool preview) const
{
    if (playback.screen.width <= 0 || playback.screen.height <= 0)
        return fail(noFrames());
    const EditDocument& e = snapshot_.edits;
    render::RendererInputs in;
    // The same call as for the sound effects, so clicks that are drawn and clicks that are heard
    // come from equal records.
    in.track = shownTrack(snapshot_.track, e.ignoredClicks);
    in.settings = e.settings;
    // A performed pointer already moves as it should: the straight style would redraw its glides.
    if (snapshot_.imageText)
        in.settings.pathStyle = PathStyle::natural;
    in.zooms = e.zooms;
    // A map with one slice, no cuts and no holds is not passed on; the renderer then has no time
    // map at all.
    if (movesTime(playback.map))
        in.timeMap = playback.map;
    in.keyframes = e.cursorKeyframes;
    if (playback.camera) {
        in.camera = playedCamera();
        // The footage lies on the source clock: an offset of 0.5 s and a length of 60 s give 0.5
        // to 60.5.
        const double offset = snapshot_.track->cameraOffset.value_or(0);
        if (std::isfinite(offset) && playback.camera->duration > 0)
            in.cameraFootage = TimeMap::Range{offset, offset + playback.camera->duration};
    }
    in.cameraSections = e.cameraSections;
    in.canvas = e.canvas;
    in.cursorHides = e.cursorHides;
    in.videoSize = {double(playback.screen.width), double(playback.screen.height)};
    // The source's length, not the edited output's.
    in.duration = sourceDuration(playback.screen.duration);
    in.preview = preview;
    if (snapshot_.script && snapshot_.imageText)
        in.highlighter = std::make_shared<const render::TextHighlighter>(
            render::TextHighlighter{*snapshot_.imageText, snapshot_.script->passes, e.highlightSettings.color});
    // The size is worked out from the inputs, so they have to be filled in before this. The
    // negated test also turns away a size that is not a number.
    const PixelSize canvas = render::CursorRenderer::canvasSizeFor(in);
    if (!(canvas.width >= 2 && canvas.height >= 2))
        return fail(PlaybackError{"the canvas is too small to draw. Choose a larger canvas size."});
    // Both limits are needed: 8192 × 8192 keeps within the side but has about 67 million pixels,
    // above the area's 35.7 million.
    if (canvas.width > kLargestSide || canvas.height > kLargestSide || canvas.width * canvas.height > kLargestArea)
        return fail(PlaybackError{"the canvas of " + std::to_string(std::lround(canvas.width)) + " × "
                                  + std::to_string(std::lround(canvas.height))
                                  + " pixels is too large to draw. Choose a smaller canvas size."});
    return in;
}

// Uses the renderer's inputs with `preview` off, and so fails on the same canvas sizes; no pointer
// images or subtitles are read for it.
Result<render::CursorRenderer::PointerPlaces, PlaybackError> PlaybackBuilder::makePointerPlaces(const Playback& playback) const
{
    auto in = rendererInputs(playback, false);
    if (!in)
        return fail(in.error());
    return render::CursorRenderer::pointerPlacesFor(*in);
}

Result<std::shared_ptr<const render::CursorRenderer>, PlaybackError> PlaybackBuilder::makeRenderer(const Playback& playback,
                                                                                                    bool preview) const
{
    auto inputs = rendererInputs(playback, preview);
    if (!inputs)
        return fail(inputs.error());
    render::RendererInputs& in = *inputs;
    const EditDocument& e = snapshot_.edits;
    // Read after the inputs have passed, so a canvas that cannot be drawn fails without touching
    // the image files.
    in.pointerImages = render::PointerImages::read(
        in.track->cursors, snapshot_.project.folder,
        QString::fromStdString(SettingsStore::application().get(pointer::VectorCursors::themeFolderSetting)));
    if (e.captions.enabled && snapshot_.captions) {
        const TimeMap& map = playback.map;
        // A word stays when its start survives the edit; a cut hides its ends too.
        auto shown = [&map](double t) {
            // Both ends count as cut: with a cut from 4 to 6, words starting at 4, 5 and 6 are all
            // hidden.
            return std::none_of(map.cuts().begin(), map.cuts().end(),
                                [t](const TimeMap::Range& cut) { return cut.lower <= t && t <= cut.upper; });
        };
        // Words are timed on the source clock; `map.output` gives their times in the edited video.
        CaptionTrack track(*snapshot_.captions, [&map](double t) { return map.output(t); }, shown, e.captions.maxWords,
                           [&e](double start, double end) { return e.captions.wordStyle(start, end); });
        in.captions = std::make_shared<render::captions::CaptionRenderer>(std::move(track), e.captions, ops_);
    }
    // `in` is moved from here, so the images and subtitles must be in it by now. The subtitles and
    // the renderer draw with the same `ops_`.
    return std::shared_ptr<const render::CursorRenderer>(std::make_shared<render::CursorRenderer>(std::move(in), ops_));
}

} // namespace qc::media
