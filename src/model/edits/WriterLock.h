#pragma once

#include <filesystem>

namespace qc {

// An advisory lock that writers of a recording's edits hold while they read, merge and replace
// the file, so that two processes' saves never interleave. Readers take no lock. It is held on
// the package folder itself, so no lock file is ever left in the package. When the lock cannot
// be had (a file system without locks, or a holder that does not let go within a few seconds)
// the save goes on without it, as it would with no other writer.
class WriterLock {
public:
    explicit WriterLock(const std::filesystem::path& folder);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool held() const { return fd_ >= 0 && locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

} // namespace qc
