#include "model/pointer/TrackBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc {
namespace {

// Fractions of the recorded rectangle: a pointer on a screen beside the recorded one is a few
// widths away at most.
constexpr double kFarthest = 100;
// Points: far beyond any screen.
constexpr double kLargestScreen = 1e6;

template <class T, class Keep>
void keepOnly(std::vector<T>& items, std::size_t& leftOut, Keep keep)
{
    const std::size_t before = items.size();
    std::erase_if(items, [&](const T& item) { return !keep(item); });
    leftOut += before - items.size();
}

bool near(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kFarthest;
}

bool usableSize(double v)
{
    return std::isfinite(v) && v > 0 && v <= kLargestScreen;
}

} // namespace

BoundedTrack withinMovie(CursorTrack track, std::optional<double> duration, std::optional<std::pair<int, int>> pixels)
{
    const double end = duration && std::isfinite(*duration) ? std::max(0.0, *duration) : std::numeric_limits<double>::infinity();
    const auto onMovie = [end](double t) { return std::isfinite(t) && t >= 0 && t <= end; };
    std::size_t leftOut = 0;

    if (!usableSize(track.screenWidth) || !usableSize(track.screenHeight)) {
        // A size the journal never gave (the take was killed before it) is no entry left out.
        if (track.screenWidth != 0 || track.screenHeight != 0)
            ++leftOut;
        track.screenWidth = pixels ? pixels->first : 0;
        track.screenHeight = pixels ? pixels->second : 0;
    }

    // The samples are in time order: the one just before the picture starts is the last one
    // before 0 that is otherwise sound.
    std::optional<std::size_t> lead;
    for (std::size_t i = 0; i < track.samples.size(); ++i) {
        const CursorSample& s = track.samples[i];
        if (std::isfinite(s.t) && s.t < 0 && near(s.x) && near(s.y))
            lead = i;
    }
    {
        std::size_t i = 0;
        keepOnly(track.samples, leftOut, [&](const CursorSample& s) {
            const bool isLead = lead && i++ == *lead;
            return (isLead || onMovie(s.t)) && near(s.x) && near(s.y);
        });
    }
    const auto pressEvent = [&](const ClickEvent& e) { return onMovie(e.t) && near(e.x) && near(e.y); };
    keepOnly(track.clicks, leftOut, pressEvent);
    if (track.releases)
        keepOnly(*track.releases, leftOut, pressEvent);

    if (track.keys) {
        std::vector<double> keys;
        std::vector<std::int64_t> kinds;
        for (std::size_t i = 0; i < track.keys->size(); ++i) {
            if (!onMovie((*track.keys)[i])) {
                ++leftOut;
                continue;
            }
            keys.push_back((*track.keys)[i]);
            if (track.keyKinds && i < track.keyKinds->size())
                kinds.push_back((*track.keyKinds)[i]);
        }
        if (track.keyKinds)
            track.keyKinds = std::move(kinds);
        track.keys = std::move(keys);
    }

    if (track.carets)
        keepOnly(*track.carets, leftOut, [&](const CaretSample& c) {
            return onMovie(c.t) && near(c.x) && near(c.y) && near(c.w) && near(c.h) && c.w >= 0 && c.h >= 0;
        });
    if (track.apps)
        keepOnly(*track.apps, leftOut, [&](const AppSwitch& a) { return onMovie(a.t); });
    if (track.clickTargets)
        keepOnly(*track.clickTargets, leftOut, [&](const ClickTarget& target) {
            const auto fits = [](const std::optional<double>& v) { return !v || near(*v); };
            return onMovie(target.t) && fits(target.x) && fits(target.y) && fits(target.w) && fits(target.h);
        });
    if (track.pauses) {
        // A pause that ends before it starts, lasts no time, or lies beyond the movie's end is
        // no pause: kept, it would cut from its start to the movie's end.
        keepOnly(*track.pauses, leftOut, [&](const std::pair<double, double>& p) {
            return onMovie(p.first) && std::isfinite(p.second) && std::min(p.second, end) > p.first;
        });
        for (auto& pause : *track.pauses)
            pause.second = std::min(pause.second, end);
    }
    if (track.cameraOffset && !std::isfinite(*track.cameraOffset)) {
        ++leftOut;
        track.cameraOffset.reset();
    }
    // A shape's place in the list is its id: a shape is mended, never left out.
    for (CursorImageInfo& shape : track.cursors)
        for (double* v : {&shape.width, &shape.height, &shape.hotX, &shape.hotY})
            if (!std::isfinite(*v) || std::fabs(*v) > kLargestScreen)
                *v = 0;
    return {std::move(track), leftOut};
}

} // namespace qc
