#pragma once

#include <string>
#include <string_view>

namespace qc::permissions {

// A page of the desktop's own settings program.
enum class SettingsPage { privacy, sound, camera, accessibility };

// Starts the settings program of the running desktop (GNOME or KDE) on the page, by a fixed
// argument list. False when no settings program is known here. Main thread.
bool openDesktopSettings(SettingsPage page);

// Starts a new copy of the program at `executable` once this process has ended. The path is
// handed over as an argument, never as part of a command line. Main thread.
bool relaunchAfterExit(const std::string& executable);

} // namespace qc::permissions
