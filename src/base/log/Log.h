#pragma once

#include <string_view>

namespace qc {

// The one diagnostic channel of the program. Messages begin with a lower-case topic and a
// colon ("recording: started"). Each goes to the system log (journald, through syslog) and, as
// a stamped line, to $XDG_STATE_HOME/Quellcast/Logs/Quellcast.log, which the application and
// the agent server share. There are no levels and no rotation.
class Log {
public:
    Log() = delete;

    // Never fails visibly and never waits for the file: the line is stamped now and written
    // by the log's own thread. Any thread.
    static void write(std::string_view message);

    // Waits until every line written so far is in the file. Called at exit and by tests.
    // Any thread.
    static void flush();
};

} // namespace qc
