#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace qc {

// A message as it may appear in the log: control characters, the Unicode line and paragraph
// separators and bytes that are not UTF-8 are written as escapes ("\n", "\x1B", "\u2028"), so
// that no message can start a line of its own that looks like a stamped one.
std::string escapeLogMessage(std::string_view message);

// The stamp of a line: UTC with whole seconds, e.g. 2025-03-04T10:15:30Z.
std::string logStamp(std::chrono::system_clock::time_point time);

// Stamp, blank, escaped message, line feed.
std::string logLine(std::chrono::system_clock::time_point time, std::string_view message);

} // namespace qc
