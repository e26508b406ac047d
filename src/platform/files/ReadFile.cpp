#include "platform/files/ReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::files {
namespace {

class ReadErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "qc.files.read"; }
    std::string message(int value) const override
    {
        switch (static_cast<ReadError>(value)) {
        case ReadError::notRegularFile:
            return "it is not a regular file";
        case ReadError::tooLarge:
            return "it is larger than any file of its kind can be";
        }
        return "it could not be read";
    }
};

std::error_code systemError(int error)
{
    return {error, std::system_category()};
}

} // namespace

const std::error_category& readErrorCategory()
{
    static const ReadErrorCategory category;
    return category;
}

std::error_code make_error_code(ReadError error)
{
    return {static_cast<int>(error), readErrorCategory()};
}

Result<std::string, std::error_code> readFile(const std::filesystem::path& path, std::uintmax_t maxSize)
{
    // Opening a named pipe for reading would wait for a writer, and a device may block on its
    // first read: open without waiting, then look at what was opened before reading anything.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(systemError(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(systemError(errno));
    if (S_ISDIR(info.st_mode))
        return fail(systemError(EISDIR));
    if (!S_ISREG(info.st_mode))
        return fail(make_error_code(ReadError::notRegularFile));
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize)
        return fail(make_error_code(ReadError::tooLarge));

    // Read straight into the result, sized for what the file holds now and one byte more, so
    // that finding the end takes no second, larger copy; it may still grow or shrink while it
    // is read.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        // Full: room for one more block tells whether the file has grown (files of the
        // system's own, under /proc, say they are empty and are not).
        if (used == bytes.size())
            bytes.resize(used + (std::size_t(1) << 16));
        const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemError(errno));
        }
        if (count == 0)
            break;
        used += static_cast<std::size_t>(count);
        if (used > maxSize)
            return fail(make_error_code(ReadError::tooLarge));
    }
    bytes.resize(used);
    return bytes;
}

} // namespace qc::files
