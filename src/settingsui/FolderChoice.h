#pragma once

#include "platform/files/Volumes.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace qc::settingsui {

// A folder as the folder row shows it: the home folder itself reads "~" and a folder inside
// it "~/..."; any other path, "/home/bobby" beside "/home/bob" included, is shown whole.
QString displayPath(const std::filesystem::path& folder, const std::filesystem::path& home);

// Why a chosen folder can't receive recordings, as a sentence that says what to do instead,
// or none when it can: it must exist, be a folder, be writable, and lie on a connected disk.
std::optional<QString> folderProblem(const std::filesystem::path& folder,
                                     const files::MountRoots& roots = files::MountRoots::system());

// The text stored under "recordingsFolder" for a chosen folder: empty for the standard folder,
// otherwise its standardized path.
std::string storedChoice(const std::filesystem::path& chosen);

} // namespace qc::settingsui
