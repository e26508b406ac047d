/*
 * Polls for an exclusive flock on the folder for about five seconds, blocking the constructing
 * thread, and releases it on destruction.
 */
#include "model/edits/WriterLock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qc {

WriterLock::WriterLock(const std::filesystem::path& folder)
{
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
    // lock alive.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(5);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return;
        }
        // Only a lock held elsewhere or an interrupting signal is worth another try.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (steady_clock::now() >= giveUp)
            return;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

WriterLock::~WriterLock()
{
    if (fd_ >= 0) {
        if (locked_)
            ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace qc
