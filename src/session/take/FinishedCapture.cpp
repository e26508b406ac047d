/*
 * Turns what the tracker and the clocks hold at the end of a take into a cursor track and its
 * pictures, and saves them in the package. The records and the frame are built apart and joined on
 * the video clock in buildTrack. Saving is ordered so that the journal goes last.
 */
#include "session/take/FinishedCapture.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"


namespace qc {

TakeRecords takeRecords(const CursorTracker::Result& result)
{
    TakeRecords records;
    records.samples = result.samples;
    records.clicks = result.clicks;
    records.releases = result.releases;
    records.keys = result.keys;
    records.keyKinds.assign(result.keyKinds.begin(), result.keyKinds.end());
    records.carets = result.carets;
    // Only each picture's description belongs in the records; the PNG bytes go through
    // cursorImages.
    for (const auto& image : result.cursors)
        records.cursors.push_back(image.info);
    records.apps = result.apps;
    records.clickTargets = result.clickTargets;
    return records;
}

TakeFrame takeFrame(const TakeClocks& clocks)
{
    TakeFrame take;
    take.screenWidth = clocks.displayBounds.width();
    take.screenHeight = clocks.displayBounds.height();
    take.firstScreenFrame = clocks.firstScreenFrame;
    take.firstCameraFrame = clocks.firstCameraFrame;
    take.pauses = clocks.pauses;
    take.audioTracks = clocks.audioTracks;
    take.captureMode = std::string(rawValue(clocks.mode));
    return take;
}

CursorTrack buildTrack(const CursorTracker::Result& result, const TakeClocks& clocks)
{
    TakeFrame frame = takeFrame(clocks);
    // The scale is known to the tracker, not to the clocks, so takeFrame cannot fill it in.
    frame.screenScale = result.screenScale;
    return trackOnVideoClock(takeRecords(result), frame);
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
        // The journal put each picture in the package when its shape was first seen; written
        // again, it would take the room of a second copy for a moment, which a full disk lacks.
        if (const auto kept = files::readFile(capture.project.folder / image.file); kept && *kept == bytes)
            continue;
        auto written = files::writeAtomically(capture.project.folder / image.file, bytes);
        // The first failure ends the save: pictures already written stay, and the track is not
        // written.
        if (!written)
            return fail(written.error());
    }
    // Written after the pictures, so the files it names are in place before it is.
    auto written = capture.track.write(capture.project.url(RecordingProject::DataFile::cursor));
    if (!written)
        return fail(written.error().message);
    // A take may have no journal.
    if (capture.journal)
        capture.journal->remove();
    return {};
}

} // namespace qc
