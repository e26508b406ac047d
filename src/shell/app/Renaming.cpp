/*
 * Renames a recording's folder on disk, then moves its opened stamp to the new path. The name is
 * trimmed and checked before the disk is touched, and a change of letter case alone has a second
 * way through when the first move finds the name taken. The stamps are rewritten only once the
 * move has succeeded, so a refusal leaves them as they were.
 */
#include "shell/app/Renaming.h"

#include "base/log/Log.h"
#include "shell/app/OpenedStamps.h"
#include "shell/app/Recents.h"
#include "model/package/RecordingsFolder.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace qc::shell {

namespace {

// Compares device and inode, so two spellings of one folder match; a path that can't be read
// counts as different.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::string lower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

Result<std::filesystem::path, std::string> renameRecording(const std::filesystem::path& folder, std::string_view name,
                                                           double now)
{
    const std::string wanted = QString::fromUtf8(name.data(), qsizetype(name.size())).trimmed().toStdString();
    const auto old = RecordingsFolder::standardized(folder);
    const std::string current = recordingTitle(old);
    if (wanted == current)
        return old;
    // A slash would move the folder elsewhere, and a NUL would cut the path short in the C calls
    // below.
    if (wanted.empty() || wanted.starts_with('.') || wanted.find_first_of("/:") != std::string::npos ||
        wanted.find('\0') != std::string::npos)
        return fail(std::string("A name can't be empty, start with a dot, or contain / or :."));

    const bool package = old.extension() == ".quellcast";
    const auto renamed = old.parent_path() / (package ? wanted + ".quellcast" : wanted);
    const std::string taken = "There's already a recording named \u201c" + wanted + "\u201d.";
    std::error_code error;
    // From "Demo" to "demo", a disk that ignores case reports the new name as existing; that must
    // not end the rename here.
    const bool caseOnly = lower(wanted) == lower(current);
    if (std::filesystem::exists(renamed, error) && !caseOnly)
        return fail(taken);

    // Check and move are one step, so a folder that appears after the test above still isn't
    // replaced.
    if (::renameat2(AT_FDCWD, old.c_str(), AT_FDCWD, renamed.c_str(), RENAME_NOREPLACE) != 0) {
        // Copied at once, since the stat calls in sameFolder can overwrite errno.
        const int why = errno;
        // A disk that ignores letter case finds the new name taken by the folder itself.
        const bool itself = why == EEXIST && caseOnly && sameFolder(old, renamed);
        if (why == EEXIST && !itself)
            return fail(taken);
        // Plain rename can replace its target, so it runs only once both names are found to be one
        // folder.
        if (!itself || ::rename(old.c_str(), renamed.c_str()) != 0)
            return fail("Couldn't rename it: " + std::string(std::strerror(itself ? errno : why)) + ".");
    }

    auto stamps = readOpenedStamps();
    double stamp = now;
    if (const auto found = stamps.find(old.string()); found != stamps.end()) {
        stamp = found->second;
        stamps.erase(found);
    }
    stamps[renamed.string()] = stamp;
    writeOpenedStamps(stamps);
    Log::write("renamed " + old.filename().string() + " to " + wanted);
    return renamed;
}

} // namespace qc::shell
