// Giving the heap's free memory back to the system.
#pragma once

namespace platform {

// Returns the heap's free pages to the system. The C library keeps freed memory for reuse,
// so without this a long-running process stays as large as its largest moment (a remote
// query lists every stored message, for instance) for the rest of its run.
void releaseFreeHeap();

}  // namespace platform
