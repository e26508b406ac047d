#pragma once

#include "model/timemap/TimeMap.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qc::media {

// One piece of a track: source seconds [src, src + srcDur) play over composition seconds
// [out, out + dur). Equal lengths play at normal speed; a shorter source is stretched (a held
// picture is 0.01 s of source stretched over the hold).
struct TrackSegment {
    double out = 0;
    double dur = 0;
    double src = 0;
    double srcDur = 0;
    bool operator==(const TrackSegment&) const = default;
};

struct VideoTrack {
    int id = 0;
    std::filesystem::path file;
    std::vector<TrackSegment> segments; // in composition order
};

// A sound track of the composition: one stream of a file, laid out by its segments. `shift` is
// the recording time at which the file's time 0 plays (the external voice's offset and nudge;
// 0 for the tracks of the screen recording).
struct SoundTrack {
    int id = 0;
    std::string role;
    std::filesystem::path file;
    int stream = 0;
    double shift = 0;
    std::vector<TrackSegment> segments;
};

// The edited recording as tracks cut from the time map's slices: what the preview plays and
// the export writes. A plain value.
struct Composition {
    static constexpr int kScreenTrackId = 1;
    static constexpr int kSecondShotTrackId = 7001;
    // Composition times are whole units of 1/60000 s.
    static constexpr double kTimescale = 60000;
    static double quantized(double seconds);

    double duration = 0;
    VideoTrack screen;
    // The webcam recording ("camera.mov") on its own clock: segment sources are webcam seconds.
    std::optional<VideoTrack> camera;
    // The other side of each slide or app-switch joint, from the screen recording, around the
    // joint's window; id kSecondShotTrackId.
    std::optional<VideoTrack> secondShot;
    std::vector<SoundTrack> sound;

    // The webcam track the frames draw (never one with the second shot's id) and the second
    // shot's, each where it has a segment; null otherwise.
    const VideoTrack* drawnCamera() const
    {
        return camera && !camera->segments.empty() && camera->id != kSecondShotTrackId ? &*camera : nullptr;
    }
    const VideoTrack* drawnSecondShot() const
    {
        return secondShot && !secondShot->segments.empty() ? &*secondShot : nullptr;
    }

    // The source second a track shows at composition second `t`; none where no segment lies.
    static std::optional<double> sourceTime(const std::vector<TrackSegment>& segments, double t);

    // The screen track cut from the map's slices: a play slice plays src...src+dur, a held slice
    // stretches 0.01 s of the source at src over its length.
    static std::vector<TrackSegment> screenSegments(const TimeMap& map);
    // A sound track's pieces: every slice that is not held, cut to the source's own range
    // [rangeStart, rangeEnd) (in recording seconds), leaving out slivers of 0.0005 s or less.
    // The second shot: for each joint drawn with a picture transition, the first picture after
    // it held over the window's first half and the last picture before it held over the second
    // half. Empty when no joint has such a transition.
    static std::vector<TrackSegment> secondShotSegments(const TimeMap& map);
    // The webcam track laid along `slices` (the voice's): a webcam second is a recording second
    // minus `offset`; pieces outside the webcam's `length` seconds are left out, a held slice
    // holds the webcam picture near its time.
    static std::vector<TrackSegment> cameraSegments(const std::vector<TimeMap::Slice>& slices, double offset, double length);
    static std::vector<TrackSegment> soundSegments(const std::vector<TimeMap::Slice>& slices, double rangeStart,
                                                   double rangeEnd);
};

} // namespace qc::media
