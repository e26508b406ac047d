#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace qc {

// The pauses of one take, kept on two clocks for two readers: on the wall clock as a running
// total, for the recorded length shown to the user; on the host clock as spans, for the
// pointer record, where they mark the stretches in which the video holds one picture.
// Both clocks are seconds. Main thread.
struct PauseBook {
    std::optional<double> pausedSince;    // wall clock, while a pause runs
    double pausedTotal = 0;               // wall-clock seconds of the closed pauses
    std::optional<double> pauseHostStart; // host clock, while a pause runs
    std::vector<std::pair<double, double>> pauses; // closed pauses, host clock

    bool isPaused() const { return pausedSince.has_value(); }
    // Opens a pause; does not look whether one runs already.
    void begin(double hostNow, double wallNow);
    // Closes the running pause; nothing happens without one.
    void end(double hostNow, double wallNow);
    // Seconds recorded from the take's start to `wallAt`, pauses left out, never below 0.
    double recordedDuration(double takeStart, double wallAt) const;
};

} // namespace qc
