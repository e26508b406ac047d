#include "platform/files/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// Plain POSIX rather than QSaveFile: we need the fsync of the folder after the rename (without
// it the new name itself can be lost in a crash), the old file's permission bits kept, and
// error texts we word ourselves; and the model layer calls this from worker threads where no Qt
// object should be needed.
namespace qc::files {
namespace {

std::string errorText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not live in the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string failure(const std::filesystem::path& path, int error)
{
    std::string advice = error == ENOSPC || error == EDQUOT ? "Free some space on the disk, then try again."
        : error == EFBIG ? "Raise the file-size limit this session runs under (ulimit -f), then try again."
                         : "Check that the folder exists and that you may write to it, then try again.";
    return "The file “" + path.filename().string() + "” couldn't be saved in “" +
        path.parent_path().string() + "”: " + errorText(error) + ". " + advice;
}

std::string temporaryName(const std::filesystem::path& path)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
        std::to_string(random() % 1000000);
    return name;
}

// Removes the temporary files of writers that died before they could (a kill, a crash, a power
// cut) from `folder`. Errors are no reason to fail the write that does this on the way.
void removeLeftovers(const std::filesystem::path& folder)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto oldest = now.tv_sec - std::chrono::seconds(leftoverAge).count();
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_mtim.tv_sec < oldest)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool isTemporaryName(std::string_view name)
{
    // ".<name>.tmp-" then three runs of digits joined by "-".
    const std::size_t mark = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return false;
    std::string_view rest = name.substr(mark + 5);
    for (int part = 0; part < 3; ++part) {
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        if (digits == 0)
            return false;
        rest.remove_prefix(digits);
        if (part < 2) {
            if (rest.empty() || rest[0] != '-')
                return false;
            rest.remove_prefix(1);
        }
    }
    return rest.empty();
}

Result<void, std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                          const std::function<bool()>& stillWanted)
{
    if (!path.has_filename())
        return fail("The file “" + path.string() + "” couldn't be saved because the path names a folder.");
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";

    removeLeftovers(folder);

    // The temporary file lives beside the target so that the rename never crosses volumes.
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / temporaryName(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(failure(path, errno));
    }
    if (fd < 0)
        return fail(failure(path, EEXIST));

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(path, error);
    };

    // The file replaced lends its mode, never a link's target, and never the right of others to
    // write; anything new is the user's alone.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
        && ::fchmod(fd, existing.st_mode & 0777 & ~mode_t(S_IWGRP | S_IWOTH)) != 0)
        return fail(abandon(errno));
    if (!writeAll(fd, bytes))
        return fail(abandon(errno));
    if (::fsync(fd) != 0)
        return fail(abandon(errno));
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return fail(failure(path, error));
    }
    if (stillWanted && !stillWanted()) {
        ::unlink(temporary.c_str());
        return fail("The file “" + path.filename().string() + "” wasn't replaced because it changed while it was being saved.");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return fail(failure(path, error));
    }
    // Make the rename itself durable. A failure here leaves the new content in place, which is
    // what the caller asked for, so it is not reported.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

} // namespace qc::files
