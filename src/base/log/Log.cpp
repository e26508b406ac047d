#include "base/log/Log.h"

#include "base/log/LogLine.h"
#include "base/log/LogWriter.h"
#include "base/folders/StandardLocations.h"

#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <syslog.h>

namespace qc {
namespace {

// Held while a line is stamped and sent to the system log, so that no fork happens while a
// thread the child would not have holds one of the C library's locks those take (the time
// zone's, the system log's).
std::mutex& lineLock()
{
    static std::mutex lock;
    return lock;
}

LogWriter& writer()
{
    // Made once, whichever thread logs first, and never destroyed: code that runs during exit
    // may still log, and the exit handler below writes out what is queued.
    static LogWriter* const instance = [] {
        auto* made = new LogWriter(files::logsFolder() / "Quellcast.log");
        std::atexit([] { Log::flush(); });
        // Processes fork (exports checked in a child, helpers started): a child must not
        // inherit the writer's lock held by a thread that did not come along.
        ::pthread_atfork(
            [] {
                lineLock().lock();
                writer().holdForFork();
            },
            [] {
                writer().releaseInParent();
                lineLock().unlock();
            },
            [] {
                writer().releaseInChild();
                lineLock().unlock();
            });
        return made;
    }();
    return *instance;
}

} // namespace

void Log::write(std::string_view message)
{
    const auto now = std::chrono::system_clock::now();
    LogWriter& file = writer(); // first, so that its fork handlers guard the lines made below
    const std::string escaped = escapeLogMessage(message);
    // The message is an argument, never the format, so a "%" in it is printed as it is.
    std::string stamp;
    {
        std::lock_guard lock(lineLock());
        stamp = logStamp(now);
        ::syslog(LOG_USER | LOG_NOTICE, "Quellcast: %s", escaped.c_str());
    }
    file.append(stamp + " " + escaped + "\n");
}

void Log::flush()
{
    writer().flush();
}

} // namespace qc
