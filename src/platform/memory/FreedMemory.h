#pragma once

namespace qc::platform {

// Keeps the C library's allocator from holding on to the large blocks this program makes and
// frees by the hundred on many threads (pictures, decoded frames, sound): each is served by a
// mapping of its own and given back to the system the moment it is freed. glibc starts so, but
// raises the size it maps from to that of each such block freed (up to 32 MiB), after which
// every picture is carved from the allocation arena of the thread that made it, and an arena
// keeps what was freed inside it; after a day of takes, edits and exports those arenas held
// several hundred megabytes. Leaves a choice the user made with glibc's own variables
// (MALLOC_MMAP_THRESHOLD_, GLIBC_TUNABLES) alone. Call first in main, before any thread starts.
void keepLargeBlocksApart();

// Hands the memory the process holds free back to the system: the picture buffers kept for the
// next drawing, then what the allocator keeps. After work spread over several threads each
// thread's allocation arena keeps what it freed, and the process stays that much larger for as
// long as it runs. For when a long piece of work has ended (a play, an export, a reading of a
// whole take); takes a few milliseconds, so never on the main thread. Any other thread.
void returnFreedMemory();

} // namespace qc::platform
