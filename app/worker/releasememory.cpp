#include "app/worker/releasememory.h"

#include <cstdlib> // any C library header tells whether this is glibc
#ifdef __GLIBC__
#include <malloc.h>
#include <system_error>
#include <thread>
#endif

namespace keyloom::worker {

void releaseFreeMemory() noexcept
{
#ifdef __GLIBC__
    // Unlike the automatic trim on free(), this also returns whole free pages
    // that lie below live blocks, in every arena.
    malloc_trim(0);
#endif
}

void releaseFreeMemoryInBackground() noexcept
{
#ifdef __GLIBC__
    try {
        std::thread(releaseFreeMemory).detach();
    } catch (const std::system_error &) {
        releaseFreeMemory(); // no thread to be had: pay for it here
    }
#endif
}

} // namespace keyloom::worker
