#pragma once

#include <QStringList>

class QObject;

namespace qc::crash {

// Starts crash reporting for the desktop application: reports a crashed run left are turned
// into pending reports, fatal signals and uncaught exceptions are caught from now on, hangs are
// watched, and two seconds later the user is asked about what is pending. Call once on the
// main thread once the application object exists (`owner` keeps the timers); never in the
// agent-server mode.
void startCrashReporting(const QStringList& arguments, QObject* owner);

} // namespace qc::crash
