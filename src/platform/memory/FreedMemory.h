#pragma once

namespace qc::platform {

// Hands the memory the process holds free back to the system: the picture buffers kept for the
// next drawing, then what the allocator keeps. After work spread over several threads each
// thread's allocation arena keeps what it freed, and the process stays that much larger for as
// long as it runs. For when a long piece of work has ended (a play, an export, a reading of a
// whole take); takes a few milliseconds, so never on the main thread. Any other thread.
void returnFreedMemory();

} // namespace qc::platform
