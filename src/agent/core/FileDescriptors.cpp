/*
 * Loops over write(2), dropping what each call took, until nothing is left.
 */
#include "agent/core/FileDescriptors.h"

#include <cerrno>
#include <unistd.h>

namespace qc::agent {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as refusal too, since retrying it could loop forever.
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace qc::agent
