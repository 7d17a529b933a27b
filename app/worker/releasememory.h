#pragma once

namespace keyloom::worker {

/// Hands back to the system the pages of heap memory that the process has
/// freed. The C library keeps freed memory for later allocations, and after
/// millions of small blocks were freed among a few live ones it keeps nearly
/// all of it. Takes about as long as freeing those blocks took (a few tenths
/// of a second per GB), so call it after much memory was freed, not routinely.
void releaseFreeMemory() noexcept;

/// releaseFreeMemory() on a thread of its own, for a caller that must not
/// wait for it, such as the GUI thread. Meanwhile other threads wait only for
/// allocations that their per-thread caches cannot serve, and only while the
/// heap they come from is being trimmed.
void releaseFreeMemoryInBackground() noexcept;

} // namespace keyloom::worker
