#pragma once

#include "session/take/TakeTypes.h"
#include "capture/pointer/CursorTracker.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "model/pointer/PointerJournal.h"
#include "model/pointer/TakeRecords.h"

#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc {

// A stopped take waiting to be saved: its package, its pointer record on the video's clock and
// the pointer images with the names they get in the package.
struct FinishedCapture {
    struct Image {
        std::string file;
        std::vector<std::uint8_t> png;
    };
    RecordingProject project;
    CursorTrack track;
    std::vector<Image> cursors;
    std::shared_ptr<PointerJournal> journal;
};

// What the end of a take knows besides the tracker's records. Times are host-clock seconds.
struct TakeClocks {
    double firstScreenFrame = 0;                 // the video clock's zero
    std::optional<double> firstCameraFrame;      // none without a webcam or without its frames
    std::vector<std::pair<double, double>> pauses;
    std::vector<std::string> audioTracks;
    QRectF displayBounds;
    CaptureMode mode = CaptureMode::display;
};

// The tracker's records and the take's clocks in the pointer record's own terms.
TakeRecords takeRecords(const CursorTracker::Result& result);
TakeFrame takeFrame(const TakeClocks& clocks);

// Every record put on the video clock (see trackOnVideoClock).
CursorTrack buildTrack(const CursorTracker::Result& result, const TakeClocks& clocks);

// The pointer images of the tracker's result, in its order.
std::vector<FinishedCapture::Image> cursorImages(const CursorTracker::Result& result);

// Writes the pointer images (each one the package does not hold as it is already), then
// "cursor.cast", each replacing its file in one step, so a reader never sees half a file; then removes the journal, whose record "cursor.cast" now
// holds. The error is a sentence saying what failed; the journal stays then.
Result<void, std::string> saveTakeFiles(const FinishedCapture& capture);

} // namespace qc
