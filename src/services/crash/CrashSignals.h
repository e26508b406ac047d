#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include <vector>

namespace qc::crash {

// Catches fatal signals and uncaught exceptions: the handler writes "<event id>.crash" into
// `folder` (which must exist) with async-signal-safe calls only (a descriptor of the folder
// opened now, a header formatted now, the stack by backtrace_symbols_fd), then lets the signal
// take its course. `header` is a few "name value" lines. Call once, on the main thread.
void installCrashHandlers(const std::filesystem::path& folder, const std::string& header);

// A fatal event made of a "<event id>.crash" file a crashed run left; none for a file that is
// not one (no signal line, or a name that is not an event id).
std::optional<nlohmann::json> eventFromCrashFile(const std::filesystem::path& file);

} // namespace qc::crash
