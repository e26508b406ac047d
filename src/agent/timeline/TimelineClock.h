#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/TimeMap.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace qc::agent {

// The timebase of a tool's times and the conversion between recording seconds ("source") and
// seconds of the edited video ("output"), built from the recording's current edits.
struct TimelineClock {
    bool isOutput = false;
    TimeMap map;
    // Seconds of "screen.mov" (of a still picture: of its highlight performance), whatever the
    // edits cut or hold; the edited length is map.outputDuration().
    double duration = 0;

    static constexpr std::string_view badTimebase =
        "timebase is source (recording seconds) or output (the edited video's time, as on the timeline).";

    // Reads "timebase" (source when absent or not text; any letter case) and builds the map
    // from the movie's length, the pointer record's key presses and the edits (none yet: no
    // edits). A bad timebase fails before any file is read. Any thread.
    static Result<TimelineClock, McpError> make(const RecordingProject& project, const nlohmann::json& arguments);
    // The same from a pointer record and edits the caller already holds.
    static Result<TimelineClock, McpError> make(const RecordingProject& project, const nlohmann::json& arguments,
                                                const CursorTrack& track, const EditDocument& edits);
};

// The length of the recording that `edits` are made on, in recording seconds: the screen
// movie's (`movieDuration`), or a still picture's highlight performance's, which its edits set.
// Reads the recording's screen text, if it has one. Any thread.
double recordingLength(const RecordingProject& project, const EditDocument& edits, double movieDuration);

// The clock of tools whose times default to the output timebase, and `times` as output
// seconds.
struct OutputTimes {
    std::vector<double> times;
    TimelineClock clock;
};
Result<OutputTimes, McpError> outputTimes(const std::vector<double>& times, const RecordingProject& project,
                                          const nlohmann::json& arguments);

} // namespace qc::agent
