#pragma once

namespace qc::shell {

// The agent server's life of the process: no application object, no window. Until the server
// is joined it answers nothing: it reads its input to the end and returns 0.
int runAgentServer();

} // namespace qc::shell
