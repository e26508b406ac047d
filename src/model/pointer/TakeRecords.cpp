#include "model/pointer/TakeRecords.h"

#include <algorithm>

namespace qc {
namespace {

template <class T>
std::vector<T> shiftedInOrder(std::vector<T> items, double t0)
{
    for (auto& item : items)
        item.t -= t0;
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.t < b.t; });
    return items;
}

template <class T>
std::vector<T> shifted(std::vector<T> items, double t0)
{
    for (auto& item : items)
        item.t -= t0;
    return items;
}

} // namespace

CursorTrack trackOnVideoClock(TakeRecords records, const TakeFrame& take)
{
    const double t0 = take.firstScreenFrame;
    CursorTrack track;
    track.screenWidth = take.screenWidth;
    track.screenHeight = take.screenHeight;
    // One pixel a point is what a record without a scale means: left out, the record a journal
    // makes and the one a take's end writes are the same whether the scale was told or not.
    if (take.screenScale && *take.screenScale != 1)
        track.screenScale = take.screenScale;
    track.samples = shiftedInOrder(std::move(records.samples), t0);
    track.clicks = shifted(std::move(records.clicks), t0);
    track.cursors = std::move(records.cursors);
    for (double& t : records.keys)
        t -= t0;
    track.keys = std::move(records.keys);
    track.keyKinds = std::move(records.keyKinds);
    track.releases = shifted(std::move(records.releases), t0);
    track.audioTracks = take.audioTracks;
    if (take.firstCameraFrame)
        track.cameraOffset = *take.firstCameraFrame - t0;
    track.carets = shiftedInOrder(std::move(records.carets), t0);
    if (!take.pauses.empty()) {
        std::vector<std::pair<double, double>> pauses;
        for (const auto& [start, end] : take.pauses)
            pauses.emplace_back(start - t0, end - t0);
        track.pauses = std::move(pauses);
    }
    for (auto& app : records.apps)
        app.t = std::max(0.0, app.t - t0);
    track.apps = std::move(records.apps);
    if (!records.clickTargets.empty())
        track.clickTargets = shiftedInOrder(std::move(records.clickTargets), t0);
    track.captureMode = take.captureMode;
    return track;
}

} // namespace qc
