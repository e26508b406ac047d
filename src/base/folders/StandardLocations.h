#pragma once

#include <filesystem>

// Where the program keeps its files on a Linux desktop. Every function reads the environment
// (HOME, the XDG variables, TMPDIR) when it is called, so a changed environment is honoured at
// once. None of them creates the folder it names.
namespace qc::files {

// The user's home folder: $HOME, else the account's home directory.
std::filesystem::path homeFolder();

// The user's videos folder (the XDG videos directory, normally ~/Videos).
std::filesystem::path moviesFolder();

// $XDG_DATA_HOME/Quellcast (default ~/.local/share/Quellcast): downloaded models, crash reports.
std::filesystem::path applicationSupportFolder();

// $XDG_CACHE_HOME/Quellcast (default ~/.cache/Quellcast).
std::filesystem::path cachesFolder();

// $XDG_STATE_HOME/Quellcast/Logs (default ~/.local/state/Quellcast/Logs).
std::filesystem::path logsFolder();

// $XDG_CONFIG_HOME/quellcast (default ~/.config/quellcast): the settings files.
std::filesystem::path settingsFolder();

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path temporaryFolder();

} // namespace qc::files
