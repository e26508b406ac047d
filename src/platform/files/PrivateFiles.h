#pragma once

#include "base/Result.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files and folders that hold what the user showed, said or typed, made so that no other user of
// the machine can read them or put anything in their place. Any thread.
namespace qc::files {

inline constexpr mode_t privateFileMode = 0600;
inline constexpr mode_t privateFolderMode = 0700;

// Makes `folder` one only the user may enter: the missing parents as the umask has them, the
// folder itself 0700. A folder that is already there keeps its mode. A sentence when it cannot be
// made.
Result<void, std::string> makePrivateFolder(const std::filesystem::path& folder);

// The folder for scratch files that no one else may see: "quellcast" in $XDG_RUNTIME_DIR when that
// is a folder of the user's alone, else "Scratch" in the caches folder. It is made 0700 when
// missing, and a folder of the user's that others could enter is closed to them; one another user
// owns, or a link, is never used (the other place is). Missing folders are made here.
std::filesystem::path privateScratchFolder();

// A new file the caller alone may read and write, still open.
class PrivateFile {
public:
    PrivateFile() = default;
    PrivateFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;
    ~PrivateFile();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // A name that opens this very file as long as it is open, whatever is done to its path
    // meanwhile ("/proc/self/fd/<n>"), for libraries that take a name rather than a descriptor.
    std::filesystem::path openName() const;
    // Closes the file; the file stays. False, with errno set, when the close reported an error.
    bool close();

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Creates `file`, which must not exist, 0600 with O_EXCL | O_NOFOLLOW: a file or a link planted at
// that name is never opened or written through. The error is the system's (errno).
Result<PrivateFile, int> createPrivateFile(const std::filesystem::path& file);

// Creates a new file in `folder` named `prefix`, six random letters and digits, then `suffix`, as
// createPrivateFile does, trying other letters while a name is taken.
Result<PrivateFile, int> createPrivateFileIn(const std::filesystem::path& folder, std::string_view prefix,
                                             std::string_view suffix);

// Why another user could change what `folder` holds, as the end of a sentence ("other users can
// write in it"), or none when only the user can. A folder that does not exist yet is judged by the
// nearest folder above it that does, where it would be made; none when that is no folder at all,
// since nothing can be made there. A link on the way that another user (not root) owns counts as
// theirs.
std::optional<std::string> othersCanChange(const std::filesystem::path& folder);

// Whether the file or folder at `path` (its link, not what it points to) belongs to this user.
bool ownedByUser(const std::filesystem::path& path);

// The process's file-creation mask, read without changing it.
mode_t fileCreationMask();

} // namespace qc::files
