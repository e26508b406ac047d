#pragma once

// Which release channel this build belongs to, fixed when the program is built (the CMake
// option QC_BETA). Beta builds allow the self-test switches and show the beta pill.
namespace qc::BuildChannel {

// True for a beta build. Computed once; any thread.
bool isBeta();

} // namespace qc::BuildChannel
