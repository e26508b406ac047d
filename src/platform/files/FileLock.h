#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace qc::files {

// An exclusive advisory lock (flock) on a file or folder, held from construction until
// destruction. It orders cooperating writers, in this process or another; it keeps out nobody
// who does not ask for it. The lock belongs to this object's own open file, so two locks on
// the same path exclude each other even within one process.
class FileLock {
public:
    // Whether a missing file is made (empty, readable by its owner only) to hold the lock.
    enum class IfMissing { fail, create };

    // Waits for the lock on `path`: as long as it takes when `waitLimit` is none, otherwise at
    // most about that long. When the path cannot be opened, the file system has no locks or
    // the limit passes, the lock is simply not held; the caller decides what that means.
    explicit FileLock(const std::filesystem::path& path,
                      std::optional<std::chrono::milliseconds> waitLimit = std::nullopt,
                      IfMissing ifMissing = IfMissing::fail);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return locked_; }
    // Why the lock is not held: the wait passed its limit (someone else holds it), or no lock
    // can be had here at all (the path cannot be opened, or its file system has no locks).
    bool timedOut() const { return timedOut_; }

    // Waits at most about `limit` more for a lock that timed out; whether it is held now.
    bool waitMore(std::chrono::milliseconds limit);

private:
    void wait(std::optional<std::chrono::milliseconds> limit);

    int fd_ = -1;
    bool locked_ = false;
    bool timedOut_ = false;
};

} // namespace qc::files
