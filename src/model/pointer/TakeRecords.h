#pragma once

#include "model/pointer/AppSwitch.h"
#include "model/pointer/CaretSample.h"
#include "model/pointer/ClickEvent.h"
#include "model/pointer/ClickTarget.h"
#include "model/pointer/CursorImageInfo.h"
#include "model/pointer/CursorSample.h"
#include "model/pointer/CursorTrack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc {

// What a take's pointer tracker recorded, on the host clock (seconds), in the order it was
// recorded: positions are fractions of the recorded rectangle, as in the pointer record.
struct TakeRecords {
    std::vector<CursorSample> samples;
    std::vector<ClickEvent> clicks;
    std::vector<ClickEvent> releases;
    std::vector<double> keys;
    std::vector<std::int64_t> keyKinds; // parallel to `keys`
    std::vector<CaretSample> carets;
    std::vector<CursorImageInfo> cursors;
    std::vector<AppSwitch> apps;
    std::vector<ClickTarget> clickTargets;
};

// What the end of a take knows around the tracker's records. Times are host-clock seconds.
struct TakeFrame {
    double screenWidth = 0;  // points
    double screenHeight = 0; // points
    std::optional<double> screenScale; // pixels a desktop point, when known
    double firstScreenFrame = 0; // the video clock's zero
    std::optional<double> firstCameraFrame;
    std::vector<std::pair<double, double>> pauses;
    std::vector<std::string> audioTracks;
    std::string captureMode; // "display", "window" or "area"
};

// The pointer record of a take: every record put on the video clock (times minus the first
// screen frame's time), samples, carets and click targets in time order, application switches
// never before 0, and the optional lists present as the editor expects them.
CursorTrack trackOnVideoClock(TakeRecords records, const TakeFrame& take);

} // namespace qc
