#include "session/take/FinishedCapture.h"

#include "platform/files/AtomicFile.h"

#include <algorithm>

namespace qc {
namespace {

template <class T>
std::vector<T> shifted(std::vector<T> items, double t0)
{
    for (auto& item : items)
        item.t -= t0;
    return items;
}

} // namespace

CursorTrack buildTrack(const CursorTracker::Result& result, const TakeClocks& clocks)
{
    const double t0 = clocks.firstScreenFrame;
    CursorTrack track;
    track.screenWidth = clocks.displayBounds.width();
    track.screenHeight = clocks.displayBounds.height();
    track.samples = shifted(result.samples, t0);
    track.clicks = shifted(result.clicks, t0);
    for (const auto& image : result.cursors)
        track.cursors.push_back(image.info);
    std::vector<double> keys;
    for (double t : result.keys)
        keys.push_back(t - t0);
    track.keys = std::move(keys);
    track.keyKinds = std::vector<std::int64_t>(result.keyKinds.begin(), result.keyKinds.end());
    track.releases = shifted(result.releases, t0);
    track.audioTracks = clocks.audioTracks;
    if (clocks.firstCameraFrame)
        track.cameraOffset = *clocks.firstCameraFrame - t0;
    track.carets = shifted(result.carets, t0);
    if (!clocks.pauses.empty()) {
        std::vector<std::pair<double, double>> pauses;
        for (const auto& [start, end] : clocks.pauses)
            pauses.emplace_back(start - t0, end - t0);
        track.pauses = std::move(pauses);
    }
    auto apps = result.apps;
    for (auto& app : apps)
        app.t = std::max(0.0, app.t - t0);
    track.apps = std::move(apps);
    if (!result.clickTargets.empty())
        track.clickTargets = shifted(result.clickTargets, t0);
    track.captureMode = std::string(rawValue(clocks.mode));
    return track;
}

std::vector<FinishedCapture::Image> cursorImages(const CursorTracker::Result& result)
{
    std::vector<FinishedCapture::Image> images;
    for (const auto& image : result.cursors)
        images.push_back({image.info.file, image.png});
    return images;
}

Result<void, std::string> saveTakeFiles(const FinishedCapture& capture)
{
    for (const auto& image : capture.cursors) {
        const std::string_view bytes(reinterpret_cast<const char*>(image.png.data()), image.png.size());
        auto written = files::writeAtomically(capture.project.folder / image.file, bytes);
        if (!written)
            return fail(written.error());
    }
    auto written = capture.track.write(capture.project.url(RecordingProject::DataFile::cursor));
    if (!written)
        return fail(written.error().message);
    return {};
}

} // namespace qc
