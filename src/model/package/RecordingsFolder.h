#pragma once

#include "base/Result.h"
#include "model/package/RecordingsFolderError.h"
#include "platform/files/Volumes.h"
#include "platform/settings/Setting.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc {

// Folder and name for the next take only, left by the "record" command. Either part may be
// absent: no folder means the current recordings folder, no name the dated default name.
struct NextTake {
    std::optional<std::filesystem::path> folder;
    std::optional<std::string> name;

    bool operator==(const NextTake&) const = default;
};

// Where recordings live. Everything but `next` is worked out afresh from the settings and the
// file system on every call.
class RecordingsFolder {
public:
    RecordingsFolder() = delete;

    // The folder the user chose for new takes (a path); absent or empty means `standard`.
    static constexpr StringSetting setting{"recordingsFolder"};

    // The Videos folder with "Quellcast" appended.
    static std::filesystem::path standard();
    // The folder new takes go to. "~" is not expanded; a relative path is taken from the
    // working folder.
    static std::filesystem::path current();
    static bool isCustom();
    // The folders scanned for recordings: `standard`, then `current` when it differs.
    static std::vector<std::filesystem::path> all();

    // Main thread only.
    static const std::optional<NextTake>& next();
    static void setNext(std::optional<NextTake> next);
    // Reads `next` and resets it to absent.
    static std::optional<NextTake> takeNext();

    // Where temporary files for a recording go: inside the package (".tmp", made 0700 when
    // missing) when the package lies on another volume than the home folder, so that moving
    // them into place stays on one disk; otherwise, and without a folder, the user's private
    // scratch folder (files::privateScratchFolder). Any thread.
    static std::filesystem::path scratch(const std::optional<std::filesystem::path>& folder);

    // Removes a file that was written in a scratch folder, then the package's scratch folder
    // itself when nothing else is left in it, so that no empty ".tmp" stays in a package after
    // its last scratch file. A file in the private scratch folder goes alone. Any thread.
    static void removeScratchFile(const std::filesystem::path& file);
    // Removes a package's scratch folder when nothing is in it, for a user that was given the
    // folder and wrote nothing there. Any other folder is left as it is. Any thread.
    static void releaseScratch(const std::filesystem::path& scratchFolder);
    // Makes a package's scratch folder that `scratch` gave again when another user's last file
    // took it away meanwhile; called right before a file is made in it. Any other folder is
    // left as it is. Any thread.
    static void keepScratch(const std::filesystem::path& scratchFolder);

    // Whether the nearest existing folder at or above `folder` is on another volume than the
    // home folder; false when either volume cannot be told. Any thread.
    static bool onOtherVolume(const std::filesystem::path& folder);

    // Fails with a sentence naming the disk when `folder` lies on an external disk (under one
    // of the mount roots) that is not connected. Any thread.
    static Result<void, RecordingsFolderError> checkReachable(
        const std::filesystem::path& folder, const files::MountRoots& roots = files::MountRoots::system());

    // A user-given name made fit for a package folder: white space trimmed, a trailing
    // ".quellcast" in any letter case dropped, "/" and ":" made "-", leading dots removed.
    static std::string cleanName(std::string_view name);

    // An absolute path with "." and ".." resolved and no trailing slash, as paths are compared.
    static std::filesystem::path standardized(const std::filesystem::path& path);
};

} // namespace qc
