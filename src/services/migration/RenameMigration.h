#pragma once

#include <filesystem>
#include <string_view>

// Brings an installation from the days the product was called Pivolo up to date: its folders
// move to the current places and its settings are copied into the current settings. Safe to
// run at every launch; each step acts only when something is left to convert.
namespace qc::migration {

// The former settings file: $XDG_CONFIG_HOME/pivolo/pivolo.json, next to where the current
// ones live.
std::filesystem::path formerSettingsFile();
inline constexpr std::string_view formerDomain = "com.tarnwell.pivolo";

// Moves "Pivolo" in the Videos folder to the standard recordings folder and
// $XDG_DATA_HOME/Pivolo to the support folder, then copies the former settings once. Main
// thread, before anything reads the settings or the recordings.
void runRenameMigration();

// Moves `from` to `to` when `to` does not exist yet; when both exist, moves in each item of
// `from` whose name is free in `to`, so nothing is left behind unseen, and removes `from` once
// it is empty. Every move and every failure is logged.
void moveFolder(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace qc::migration
