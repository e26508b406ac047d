#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qc::settingsui {

// Bytes on disk in decimal units, as file managers count them ("0 bytes", "734 kB", "1.2 GB").
QString byteCount(std::int64_t bytes);
// Minutes and seconds, as in 3:07; hours add to the minutes (75:00).
QString minutesSeconds(double seconds);
// A named relative date: "now", "5 minutes ago", "yesterday", "3 weeks ago", "last year".
// Times in the future read "now". Both are seconds since 1970.
QString relativeDate(double when, double now);
// The details line of a recording: the duration when known, then the date, joined by " · ".
QString recordingDetails(std::optional<double> duration, double lastUsed, double now);

} // namespace qc::settingsui
