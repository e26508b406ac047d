#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qc {

// Times in seconds as the editor shows them: the playhead readout, the timeline ruler's labels
// and spacing, and short minute-second labels. Negative times count as 0. Not-a-number counts
// as 0 and times too large to count in frames are held at the largest count, so every input
// gives a defined string. Text never depends on the locale.
struct Timecode {
    enum class Style {
        timecode, // minutes, seconds and frames
        seconds,  // minutes, seconds and hundredths
    };

    // The frame rate of frame counts; a value below 1 counts as 1.
    int fps = 30;

    static std::string_view rawValue(Style style);
    // Unknown text is no style.
    static std::optional<Style> style(std::string_view rawValue);

    // The playhead readout: "01:01:15" (minutes, seconds, frames; hours in front from one hour
    // on) or "62:05.50" (minutes never split into hours, hundredths truncated).
    std::string position(double seconds, Style style) const;
    // The same position as a listener hears it rightly, not as a time of day: "1 minute 1
    // second, frame 15" or "62 minutes 5.50 seconds".
    std::string spokenPosition(double seconds, Style style) const;

    // The distance between ruler labels, in seconds: the shortest frame step that divides a
    // second evenly, or 1, 2, 5, 10, 15, 30, 60, 120, 300 or 600 s, that is at least `spacing`
    // points wide at the given scale; 1200 s when none is.
    double rulerStep(double pointsPerSecond, double spacing) const;

    // A ruler tick's label for a time rounded to the nearest frame: "0:01" on a whole second,
    // else "0:01:15" with the frame.
    std::string rulerLabel(double seconds) const;

    // Whole minutes and seconds, rounded to the nearest second: "1:00" for 59.5.
    static std::string minutesSeconds(double seconds);
};

} // namespace qc
