/*
 * Takes a copy of a file's bytes on construction and, on restore, compares it with what is on disk
 * before writing or removing anything.
 */
#include "agent/tools/FileKeeper.h"

#include "agent/core/ServerLog.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"

namespace qc::agent {

FileKeeper::FileKeeper(std::filesystem::path file) : file_(std::move(file))
{
    if (auto bytes = files::readFile(file_))
        bytes_ = std::move(*bytes);
}

void FileKeeper::restore() const
{
    auto now = files::readFile(file_);
    // Made an optional so that one comparison covers both cases: missing then and now, or the same
    // bytes, leaves the disk untouched.
    const std::optional<std::string> current = now ? std::optional<std::string>(std::move(*now)) : std::nullopt;
    if (current == bytes_)
        return;
    if (!bytes_) {
        std::error_code ec;
        std::filesystem::remove(file_, ec);
        if (ec)
            serverLog("couldn't remove " + file_.string() + " written by a failed batch: " + ec.message());
        return;
    }
    if (auto written = files::writeAtomically(file_, *bytes_); !written)
        serverLog("couldn't put back " + file_.string() + " after a failed batch: " + written.error());
}

} // namespace qc::agent
