#pragma once

#include <filesystem>
#include <vector>

namespace qc::shell {

// One recording the application knows, with when it was last opened or changed.
struct RecentProject {
    std::filesystem::path folder; // standardized
    double lastUsed = 0;          // seconds since 1970; 0 when nothing tells
    friend bool operator==(const RecentProject&, const RecentProject&) = default;
};

// Every recording in the recordings folders and every folder stamped in "recentlyOpened",
// newest first. Legacy file names are brought up to date on the way; folders without
// "screen.mov" and "cursor.cast" are left out.
std::vector<RecentProject> allRecordings();

// The first ten of `allRecordings`.
std::vector<RecentProject> recentRecordings();

// The title a recording goes by in menus: the folder's name without a ".quellcast" extension.
std::string recordingTitle(const std::filesystem::path& folder);

} // namespace qc::shell
