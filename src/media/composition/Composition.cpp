/*
 * Cuts the time map's slices into track segments for the screen, the sound, the webcam and the
 * second shot, and maps a composition time back to a source time. The builders round composition
 * starts and lengths to the timescale, while source starts keep their full precision. sourceTime
 * searches by composition start, so segments must be in that order.
 */
#include "media/composition/Composition.h"

#include <algorithm>
#include <cmath>

namespace qc::media {

namespace {

// Held pictures come from this much source, stretched.
constexpr double kHeldSource = 0.01;
// Pieces of sound this short or shorter are left out.
constexpr double kShortestSound = 0.0005;

} // namespace

double Composition::quantized(double seconds)
{
    // One thirtieth of a second is exactly 2000 units; 0.01001 s is 600.6 units and becomes 601.
    return std::round(seconds * kTimescale) / kTimescale;
}

std::optional<double> Composition::sourceTime(const std::vector<TrackSegment>& segments, double t)
{
    // The last segment starting at or before t.
    auto after = std::upper_bound(segments.begin(), segments.end(), t,
                                  [](double value, const TrackSegment& s) { return value < s.out; });
    if (after == segments.begin())
        return std::nullopt;
    const TrackSegment& s = *std::prev(after);
    // The small tolerance lets a time that rounding pushed just past the end still find its
    // segment; the clamp below then holds it at the segment's last source moment.
    if (t >= s.out + s.dur + 1e-9)
        return std::nullopt;
    const double into = std::clamp(t - s.out, 0.0, s.dur);
    // A 2 s hold over 0.01 s of source has scale 0.005, so 1 s into it shows src + 0.005. A
    // segment without length would divide by zero.
    const double scale = s.dur > 0 ? s.srcDur / s.dur : 1.0;
    return s.src + into * scale;
}

std::vector<TrackSegment> Composition::screenSegments(const TimeMap& map)
{
    std::vector<TrackSegment> segments;
    segments.reserve(map.slices().size());
    for (const TimeMap::Slice& slice : map.slices()) {
        // Written this way round so that a NaN length is left out too.
        if (!(slice.dur > 0))
            continue;
        const double out = quantized(slice.out), dur = quantized(slice.dur);
        if (slice.hold)
            segments.push_back({out, dur, slice.src, kHeldSource});
        else
            segments.push_back({out, dur, slice.src, dur});
    }
    return segments;
}

std::vector<TrackSegment> Composition::soundSegments(const std::vector<TimeMap::Slice>& slices, double rangeStart,
                                                     double rangeEnd)
{
    std::vector<TrackSegment> segments;
    for (const TimeMap::Slice& slice : slices) {
        if (slice.hold)
            continue;
        const double from = std::max(slice.src, rangeStart);
        const double to = std::min(slice.src + slice.dur, rangeEnd);
        if (!(to - from > kShortestSound))
            continue;
        // What is trimmed off the front moves the piece later by as much: a slice with src 5, dur
        // 10 and out 2, in a range from 8, starts at 5 and lasts 7 s.
        const double out = quantized(slice.out + (from - slice.src));
        const double dur = quantized(to - from);
        segments.push_back({out, dur, from, dur});
    }
    return segments;
}

std::vector<TrackSegment> Composition::secondShotSegments(const TimeMap& map)
{
    // 0.05 s of source around the joint, stretched over each half of its window.
    constexpr double kShotSource = 0.05;
    // Slides and app switches are listed apart from the cut jumps, so a joint is matched to them
    // by its composition time, within a microsecond.
    const auto drawsPictures = [&](double out) {
        for (double slide : map.slideJumps())
            if (std::abs(slide - out) < 1e-6)
                return true;
        for (const TimeMap::AppSwitchJump& change : map.appSwitchJumps())
            if (std::abs(change.out - out) < 1e-6)
                return true;
        return false;
    };
    std::vector<TrackSegment> segments;
    for (const TimeMap::CutJump& jump : map.cutJumps()) {
        if (!(jump.half > 0) || !std::isfinite(jump.half) || !drawsPictures(jump.out))
            continue;
        const double half = quantized(jump.half);
        // For a joint at 10 s with half 0.3, before 4 and after 6, source 6...6.05 fills 9.7...10
        // and source 3.95...4 fills 10...10.3.
        segments.push_back({quantized(jump.out - jump.half), half, jump.after, kShotSource});
        segments.push_back({quantized(jump.out), half, std::max(jump.before - kShotSource, 0.0), kShotSource});
    }
    // Windows of neighbouring joints may overlap, and sourceTime needs the segments ordered by
    // start.
    std::stable_sort(segments.begin(), segments.end(), [](const TrackSegment& a, const TrackSegment& b) { return a.out < b.out; });
    return segments;
}

std::vector<TrackSegment> Composition::cameraSegments(const std::vector<TimeMap::Slice>& slices, double offset, double length)
{
    std::vector<TrackSegment> segments;
    if (!std::isfinite(offset) || !(length > 0) || !std::isfinite(length))
        return segments;
    for (const TimeMap::Slice& slice : slices) {
        if (!(slice.dur > 0))
            continue;
        const double d = slice.src - offset;
        // With an 8 s webcam, a hold at webcam second 5 shows 4.96...5, and one at second 18 shows
        // 7.71...7.75.
        if (slice.hold) {
            // The webcam picture just before the held moment, kept away from the very end.
            const double t = std::min(length - 0.25, d) - 0.04;
            const double from = std::max(t, 0.0), to = std::min(t + 0.04, length);
            // Leaves out holds that fall before the webcam began or so close to its start that too
            // little of the 0.04 s remains.
            if (to - from > 0.03)
                segments.push_back({quantized(slice.out), quantized(slice.dur), from, to - from});
            continue;
        }
        // A slice that begins 1 s before the webcam does (d = -1) and lasts 3 s plays webcam
        // seconds 0...2, starting 1 s later in the composition.
        const double from = std::max(d, 0.0), to = std::min(d + slice.dur, length);
        if (!(to - from > kShortestSound))
            continue;
        const double dur = quantized(to - from);
        segments.push_back({quantized(slice.out + (from - d)), dur, from, dur});
    }
    return segments;
}

} // namespace qc::media
