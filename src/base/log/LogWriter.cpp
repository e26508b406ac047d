#include "base/log/LogWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qc {
namespace {

// Like mkdir -p, with the folders it makes readable by the user alone: the log names files
// and windows of the user's work.
bool makeFolders(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT || !folder.has_relative_path() || folder.parent_path() == folder)
        return false;
    if (!makeFolders(folder.parent_path()))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

LogWriter::LogWriter(std::filesystem::path file) : file_(std::move(file))
{
    thread_ = std::thread([this] { run(); });
}

LogWriter::~LogWriter()
{
    if (writesItself_) {
        // The thread object names the parent's thread: there is nothing here to join, and a
        // joinable thread object must not be destroyed.
        new std::thread(std::move(thread_));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LogWriter::append(std::string line)
{
    {
        std::lock_guard lock(mutex_);
        if (writesItself_) {
            writeLine(line);
            ++queued_;
            ++done_;
            return;
        }
        queue_.push_back(std::move(line));
        ++queued_;
    }
    wake_.notify_one();
}

void LogWriter::flush()
{
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    written_.wait(lock, [&] { return done_ >= target; });
}

void LogWriter::holdForFork()
{
    mutex_.lock();
}

void LogWriter::releaseInParent()
{
    mutex_.unlock();
}

void LogWriter::releaseInChild()
{
    // The forking thread took the lock in holdForFork and is the one thread the child has.
    queue_.clear();
    done_ = queued_;
    writesItself_ = true;
    mutex_.unlock();
}

void LogWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        std::string line = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        writeLine(line);
        lock.lock();
        ++done_;
        written_.notify_all();
    }
}

void LogWriter::writeLine(const std::string& line)
{
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
    int fd = ::open(file_.c_str(), flags, 0600);
    if (fd < 0 && errno == ENOENT && makeFolders(file_.parent_path()))
        fd = ::open(file_.c_str(), flags, 0600);
    if (fd < 0)
        return;
    // One write for the whole line: with O_APPEND the kernel places it at the end of the file
    // as one piece, whatever another process appends at the same moment.
    std::size_t offset = 0;
    while (offset < line.size()) {
        ssize_t written = ::write(fd, line.data() + offset, line.size() - offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        offset += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

} // namespace qc
