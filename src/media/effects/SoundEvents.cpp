/*
 * Turns recorded drags, key presses and mouse presses into sound events, going from recording
 * seconds to output seconds. events() skips what starts inside a cut, maps the other times through
 * the TimeMap and appends to one list. For a drag it also calls dragSpeed(), which differentiates
 * the interpolated pointer position into a smoothed, scaled curve. No state outlives a call.
 */
#include "media/effects/SoundEvents.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qc::SoundEffects {

namespace {

// A cut removes [lower, upper): its end is the first kept instant.
bool inCut(const TimeMap& map, double t)
{
    for (const TimeMap::Range& cut : map.cuts())
        if (cut.lower <= t && t < cut.upper)
            return true;
    return false;
}

Kind keyKind(std::int64_t raw)
{
    switch (raw) {
    case 1: return Kind::backspace;
    case 3: return Kind::space;
    case 4: return Kind::returnKey;
    default: return Kind::key; // characters, navigation and kinds this version does not know
    }
}

// Where the pointer was at `t`, in points, between the samples around it.
std::pair<double, double> pointerAt(const CursorTrack& track, double t)
{
    const auto& samples = track.samples;
    auto after = std::upper_bound(samples.begin(), samples.end(), t,
                                  [](double time, const CursorSample& s) { return time < s.t; });
    // The last sample at or before `t`, or the first sample when `t` precedes them all. The track
    // must not be empty; dragSpeed() checks that first.
    const auto index = after == samples.begin() ? 0 : std::distance(samples.begin(), after) - 1;
    const CursorSample& a = samples[static_cast<std::size_t>(index)];
    double x = a.x, y = a.y;
    // Before the first sample and after the last the pointer holds still, so nothing is
    // extrapolated. Between samples at 1.0 and 1.2, `t` = 1.05 gives `f` = 0.25.
    if (t > a.t && static_cast<std::size_t>(index) + 1 < samples.size()) {
        const CursorSample& b = samples[static_cast<std::size_t>(index) + 1];
        const double f = (t - a.t) / std::max(b.t - a.t, 0.000001);
        x += (b.x - a.x) * f;
        y += (b.y - a.y) * f;
    }
    return {x * track.screenWidth, y * track.screenHeight};
}

} // namespace

std::optional<std::vector<float>> dragSpeed(const CursorTrack& track, double from, double to)
{
    // Written as a negation so that a NaN bound is refused too.
    if (track.samples.size() <= 1 || !(from < to))
        return std::nullopt;
    // Both ends get a value: a drag of 0.012 s has 2 whole steps and 3 values.
    const auto steps = static_cast<std::size_t>((to - from) / 0.005);
    std::vector<double> smoothed(steps + 1);
    // The filter starts from rest, so the curve rises gradually even if the pointer is already
    // moving at the press.
    double s = 0, largest = 0;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double m = from + static_cast<double>(i) * 0.005;
        // Speed is measured over a 5 ms window centred on `m`, in points per second.
        const auto [x0, y0] = pointerAt(track, m - 0.0025);
        const auto [x1, y1] = pointerAt(track, m + 0.0025);
        const double raw = std::hypot(x1 - x0, y1 - y0) / 0.005;
        // One pole, 40 ms time constant at 200 steps a second.
        s += (raw - s) * 0.11750309741540454;
        smoothed[i] = s;
        largest = std::max(largest, s);
    }
    std::vector<float> curve(steps + 1, 0.0f);
    // A peak of 1 point per second or less leaves the zeros, since dividing by it would blow tiny
    // jitter up to full loudness.
    if (largest > 1)
        for (std::size_t i = 0; i <= steps; ++i)
            curve[i] = static_cast<float>(smoothed[i] / largest);
    return curve;
}

std::vector<Event> events(const CursorTrack& track, const TimeMap& map, bool keySounds, bool clickSounds,
                          const std::vector<std::pair<double, double>>& highlights)
{
    std::vector<Event> list;
    for (const auto& [down, up] : highlights) {
        if (inCut(map, down))
            continue;
        const double out0 = map.output(down), out1 = map.output(up);
        // The limit applies to output time, after the map, while the speed curve is still sampled
        // in recording time.
        if (out1 - out0 > 0.05)
            list.push_back({out0, Kind::highlight, out1 - out0, dragSpeed(track, down, up)});
    }

    if (keySounds && track.keys) {
        const std::vector<double>& keys = *track.keys;
        // Kinds pair with keys by index, so a list of another length is ignored and every key gets
        // the plain sound.
        const bool kinds = track.keyKinds && track.keyKinds->size() == keys.size();
        for (std::size_t j = 0; j < keys.size(); ++j) {
            // Removed keys are known by their index in the track's full key list, so `j` must
            // count skipped keys as well.
            if (map.removedKeys().count(j) || inCut(map, keys[j]))
                continue;
            list.push_back({map.output(keys[j]), kinds ? keyKind((*track.keyKinds)[j]) : Kind::key, {}, {}});
        }
    }

    if (clickSounds) {
        std::vector<ClickEvent> releases = track.releases.value_or(std::vector<ClickEvent>{});
        std::vector<ClickEvent> clicks = track.clicks;
        auto byTime = [](const ClickEvent& a, const ClickEvent& b) { return a.t < b.t; };
        // With releases in time order, the search below finds the earliest one that fits a press.
        std::stable_sort(releases.begin(), releases.end(), byTime);
        std::stable_sort(clicks.begin(), clicks.end(), byTime);
        for (const ClickEvent& click : clicks) {
            if (inCut(map, click.t))
                continue;
            // A release answers one press only.
            auto release = std::find_if(releases.begin(), releases.end(), [&](const ClickEvent& r) {
                return r.button == click.button && r.t >= click.t;
            });
            std::optional<double> releasedAt;
            if (release != releases.end()) {
                releasedAt = release->t;
                releases.erase(release);
            }
            // The hold is measured in recording seconds: a press at 2.00 released at 2.30 gives
            // two events, released at 2.10 one click. A press without a release is a click too.
            if (releasedAt && *releasedAt - click.t >= 0.25) {
                list.push_back({map.output(click.t), Kind::mouseDown, {}, {}});
                list.push_back({map.output(*releasedAt), Kind::mouseUp, {}, {}});
            } else {
                list.push_back({map.output(click.t), Kind::click, {}, {}});
            }
        }
    }

    // NaN needs its own test because it compares false with 0.
    std::erase_if(list, [](const Event& e) { return std::isnan(e.time) || e.time < 0; });
    return list;
}

} // namespace qc::SoundEffects
