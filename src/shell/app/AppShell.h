#pragma once

namespace qc::shell {

// The window life of the process: hands the arguments to a running copy and returns 0 when
// there is one; otherwise builds the session, the capture bar and the tray item, opens what the
// arguments name and runs the event loop.
int runApplication(int argc, char** argv);

} // namespace qc::shell
