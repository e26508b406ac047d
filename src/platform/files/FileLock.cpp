#include "platform/files/FileLock.h"

#include <cerrno>
#include <algorithm>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qc::files {

FileLock::FileLock(const std::filesystem::path& path, std::optional<std::chrono::milliseconds> waitLimit,
                   IfMissing ifMissing)
{
    // Read access is enough to take a lock, and it is all a folder can be opened with.
    const int flags = O_RDONLY | O_CLOEXEC | (ifMissing == IfMissing::create ? O_CREAT : 0);
    fd_ = ::open(path.c_str(), flags, 0600);
    if (fd_ < 0)
        return;
    wait(waitLimit);
}

bool FileLock::waitMore(std::chrono::milliseconds limit)
{
    if (fd_ >= 0 && !locked_ && timedOut_)
        wait(limit);
    return locked_;
}

void FileLock::wait(std::optional<std::chrono::milliseconds> waitLimit)
{
    timedOut_ = false;
    if (!waitLimit) {
        int result;
        while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        locked_ = result == 0;
        return;
    }

    // A blocking flock cannot be given a time limit, so a bounded wait polls instead, quickly
    // at first and less often the longer it waits.
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + *waitLimit;
    auto pause = milliseconds(2);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        const auto now = steady_clock::now();
        if (now >= giveUp) {
            timedOut_ = true;
            return;
        }
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, giveUp - now));
        pause = std::min(pause * 2, milliseconds(50));
    }
}

FileLock::~FileLock()
{
    if (fd_ < 0)
        return;
    if (locked_)
        ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

} // namespace qc::files
