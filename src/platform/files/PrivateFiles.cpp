#include "platform/files/PrivateFiles.h"

#include "base/folders/StandardLocations.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::files {
namespace {

std::string systemText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

// A folder of the user's, not a link, that no one else may enter: made when missing, closed to
// others when it is the user's and open to them. False for anything else.
bool usablePrivateFolder(const std::filesystem::path& folder)
{
    if (!makePrivateFolder(folder))
        return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), privateFolderMode) != 0)
        return false;
    return true;
}

// $XDG_RUNTIME_DIR as the rules have it: the user's own folder, closed to everyone else.
std::optional<std::filesystem::path> runtimeFolder()
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (!value || value[0] != '/')
        return std::nullopt;
    struct stat info {};
    if (::stat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::string randomLetters()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string text(6, 'a');
    for (char& c : text)
        c = letters[random() % (sizeof letters - 1)];
    return text;
}

} // namespace

PrivateFile::PrivateFile(PrivateFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

PrivateFile::~PrivateFile()
{
    close();
}

std::filesystem::path PrivateFile::openName() const
{
    return "/proc/self/fd/" + std::to_string(fd_);
}

bool PrivateFile::close()
{
    if (fd_ < 0)
        return true;
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
}

Result<void, std::string> makePrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.has_parent_path() && folder.parent_path() != folder)
        std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), privateFolderMode) == 0 || errno == EEXIST)
        return {};
    return fail("The folder \u201c" + folder.string() + "\u201d couldn't be made: " + systemText(errno)
                + ". Check that you may write in \u201c" + folder.parent_path().string() + "\u201d.");
}

std::filesystem::path privateScratchFolder()
{
    if (const auto runtime = runtimeFolder()) {
        const std::filesystem::path folder = *runtime / "quellcast";
        if (usablePrivateFolder(folder))
            return folder;
    }
    const std::filesystem::path folder = cachesFolder() / "Scratch";
    (void)usablePrivateFolder(folder);
    return folder;
}

Result<PrivateFile, int> createPrivateFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFileMode);
    if (fd < 0)
        return fail(errno);
    return PrivateFile(fd, file);
}

Result<PrivateFile, int> createPrivateFileIn(const std::filesystem::path& folder, std::string_view prefix,
                                             std::string_view suffix)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto made = createPrivateFile(folder / (std::string(prefix) + randomLetters() + std::string(suffix)));
        if (made || made.error() != EEXIST)
            return made;
    }
    return fail(EEXIST);
}

std::optional<std::string> othersCanChange(const std::filesystem::path& folder)
{
    // A link on the way that another user owns points wherever they choose, later too.
    std::filesystem::path step;
    for (const auto& part : folder.lexically_normal()) {
        step /= part;
        struct stat link {};
        if (::lstat(step.c_str(), &link) != 0)
            break;
        if (S_ISLNK(link.st_mode) && link.st_uid != ::getuid() && link.st_uid != 0)
            return "\u201c" + step.string() + "\u201d on the way to it is a link another user owns";
    }
    std::filesystem::path existing = folder.lexically_normal();
    struct stat info {};
    while (::stat(existing.c_str(), &info) != 0) {
        if (!existing.has_relative_path())
            return "it cannot be reached";
        existing = existing.parent_path();
    }
    // Where nothing can be made (a file stands in the way), the writer that tries says so.
    if (!S_ISDIR(info.st_mode))
        return std::nullopt;
    const bool itself = existing == folder.lexically_normal();
    const std::string named = "\u201c" + existing.string() + "\u201d";
    if (info.st_uid != ::getuid())
        return itself ? "it belongs to another user" : named + ", where it would be made, belongs to another user";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return itself ? "other users can write in it" : "other users can write in " + named + ", where it would be made";
    return std::nullopt;
}

bool ownedByUser(const std::filesystem::path& path)
{
    struct stat link {}, target {};
    return ::lstat(path.c_str(), &link) == 0 && link.st_uid == ::getuid() && ::stat(path.c_str(), &target) == 0
        && target.st_uid == ::getuid();
}

mode_t fileCreationMask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return 022;
}

} // namespace qc::files
