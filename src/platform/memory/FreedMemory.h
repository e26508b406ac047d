#pragma once

namespace qc::platform {

// Hands the memory the allocator holds free back to the system. After work spread over several
// threads each thread's allocation arena keeps what it freed, and the process stays that much
// larger for as long as it runs. Takes a few milliseconds. Any thread.
void returnFreedMemory();

} // namespace qc::platform
