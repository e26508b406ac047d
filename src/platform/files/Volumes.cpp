#include "platform/files/Volumes.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::files {
namespace {

std::string userName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

// A path as the mount table writes it: space, tab, newline and backslash as three octal digits.
std::string unescapeMountPath(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string_view::npos) {
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Whether the mount table lists `folder` as a mount point; none when the table cannot be read.
std::optional<bool> isListedMountPoint(const std::filesystem::path& table, const std::filesystem::path& folder)
{
    std::ifstream in(table);
    if (!in)
        return std::nullopt;
    const std::filesystem::path wanted = folder.lexically_normal();
    std::string line;
    while (std::getline(in, line)) {
        // Fields: id, parent id, device, root, mount point, ...
        std::size_t start = 0;
        for (int field = 0; field < 4 && start != std::string::npos; ++field) {
            start = line.find(' ', start);
            if (start != std::string::npos)
                ++start;
        }
        if (start == std::string::npos)
            continue;
        const std::size_t end = line.find(' ', start);
        const std::string point = unescapeMountPath(std::string_view(line).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (std::filesystem::path(point).lexically_normal() == wanted)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::uint64_t> volumeId(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_dev);
}

MountRoots MountRoots::system()
{
    MountRoots result;
    std::string user = userName();
    if (!user.empty()) {
        result.roots.push_back(std::filesystem::path("/media") / user);
        result.roots.push_back(std::filesystem::path("/run/media") / user);
    }
    result.roots.push_back("/mnt");
    return result;
}

std::optional<ExternalDisk> externalDiskOf(const std::filesystem::path& folder, const MountRoots& roots)
{
    for (const auto& root : roots.roots) {
        auto rootPart = root.begin();
        auto folderPart = folder.begin();
        while (rootPart != root.end() && folderPart != folder.end() && !rootPart->empty() &&
               *rootPart == *folderPart) {
            ++rootPart;
            ++folderPart;
        }
        // A trailing slash on the root shows up as one empty last component.
        if (rootPart != root.end() && !rootPart->empty())
            continue;
        if (folderPart == folder.end() || folderPart->empty())
            continue;
        return ExternalDisk{folderPart->string(), root / *folderPart};
    }
    return std::nullopt;
}

bool isMounted(const ExternalDisk& disk, const MountRoots& roots)
{
    std::error_code error;
    if (!std::filesystem::is_directory(disk.mountPoint, error))
        return false;
    if (isListedMountPoint(roots.mountTable, disk.mountPoint).value_or(false))
        return true;
    // A folder the table does not list can still be the root of a disk mounted under a path the
    // table spells otherwise (through a link). An unreadable identity on one side only counts as
    // a different volume; on both, as the same.
    return volumeId(disk.mountPoint) != volumeId(roots.systemRoot);
}

} // namespace qc::files
