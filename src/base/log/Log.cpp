#include "base/log/Log.h"

#include "base/log/LogLine.h"
#include "base/log/LogWriter.h"
#include "base/folders/StandardLocations.h"

#include <cstdlib>
#include <syslog.h>

namespace qc {
namespace {

LogWriter& writer()
{
    // Made once, whichever thread logs first, and never destroyed: code that runs during exit
    // may still log, and the exit handler below writes out what is queued.
    static LogWriter* const instance = [] {
        auto* made = new LogWriter(files::logsFolder() / "Quellcast.log");
        std::atexit([] { Log::flush(); });
        return made;
    }();
    return *instance;
}

} // namespace

void Log::write(std::string_view message)
{
    const auto now = std::chrono::system_clock::now();
    const std::string escaped = escapeLogMessage(message);
    // The message is an argument, never the format, so a "%" in it is printed as it is.
    ::syslog(LOG_USER | LOG_NOTICE, "Quellcast: %s", escaped.c_str());
    writer().append(logStamp(now) + " " + escaped + "\n");
}

void Log::flush()
{
    writer().flush();
}

} // namespace qc
