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
    if (t >= s.out + s.dur + 1e-9)
        return std::nullopt;
    const double into = std::clamp(t - s.out, 0.0, s.dur);
    const double scale = s.dur > 0 ? s.srcDur / s.dur : 1.0;
    return s.src + into * scale;
}

std::vector<TrackSegment> Composition::screenSegments(const TimeMap& map)
{
    std::vector<TrackSegment> segments;
    segments.reserve(map.slices().size());
    for (const TimeMap::Slice& slice : map.slices()) {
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
        const double out = quantized(slice.out + (from - slice.src));
        const double dur = quantized(to - from);
        segments.push_back({out, dur, from, dur});
    }
    return segments;
}

} // namespace qc::media
