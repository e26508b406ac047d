#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace qc {

// Appends finished lines to one file on a thread of its own, in the order they were handed
// over. Each line is one append-mode write, so lines of several processes sharing the file
// never overwrite or split each other. The file is opened and closed for every line: nothing
// waits in memory once the thread has taken it, even if the program crashes next. A missing
// folder is created (private to the user); a line that cannot be written is dropped.
class LogWriter {
public:
    explicit LogWriter(std::filesystem::path file);
    // Writes what is queued, then stops the thread.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues a line (which should end in a line feed) and returns at once. Any thread.
    void append(std::string line);
    // Waits until every line queued before the call has been written or dropped. Any thread.
    void flush();

    const std::filesystem::path& file() const { return file_; }

    // A process forked while another thread is in the middle of `append` or the writing thread
    // holds the queue's lock would start with that lock held by a thread it does not have. The
    // owner of a writer that lives through forks calls these from pthread_atfork handlers: the
    // lock is taken before the fork and given back on both sides. The child has no writing
    // thread, so from then on it writes each line itself as it is appended; the lines the parent
    // had queued stay the parent's to write. A writer used after a fork is never destroyed.
    void holdForFork();
    void releaseInParent();
    void releaseInChild();

private:
    void run();
    void writeLine(const std::string& line);

    const std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<std::string> queue_;
    std::uint64_t queued_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    bool writesItself_ = false; // in a forked child, which has no writing thread
    std::thread thread_;
};

} // namespace qc
