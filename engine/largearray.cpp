/*
 * Supplies the memory for LargeArray, choosing its source by size. On Linux, blocks of 1 MiB or
 * more are anonymous mappings rounded to and aligned on 2 MiB huge pages; smaller blocks, and all
 * blocks elsewhere, come from malloc. Every call gets the block's byte count back, and isMapped()
 * of that count is what tells the two kinds apart, so callers must keep the size that the
 * reference parameters report. A mapping grows by moving pages with mremap, while crossing the 1
 * MiB line copies the kept bytes into a block of the other kind.
 */
#include "engine/largearray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace keyloom {

namespace detail {

namespace {

#ifdef __linux__
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool isMapped(std::size_t bytes) { return bytes >= kLargeBlock; }

std::size_t roundUpToHugePage(std::size_t bytes)
{
    // Keeps the addition below from wrapping past the largest size_t.
    if (bytes > std::numeric_limits<std::size_t>::max() - kHugePage)
        throw std::bad_alloc();
    // Power-of-two rounding: 3 MiB plus 2 MiB minus 1, masked, gives 4 MiB, and 2 MiB stays 2 MiB.
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A mapping that starts on a huge-page boundary, so that all of it can be
// backed by huge pages.
void *mapAligned(std::size_t bytes)
{
    // Maps one huge page more than asked, so that an aligned start with `bytes` after it always
    // fits inside. If the raw start lies 0.5 MiB past a boundary, 1.5 MiB in front and 0.5 MiB at
    // the tail are unmapped below.
    const std::size_t span = bytes + kHugePage;
    void *const raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (start + span > aligned + bytes)
        ::munmap(reinterpret_cast<void *>(aligned + bytes), start + span - (aligned + bytes));
    adviseHugePages(reinterpret_cast<void *>(aligned), bytes);
    return reinterpret_cast<void *>(aligned);
}
void *growMapping(void *block, std::size_t oldBytes, std::size_t &newBytes)
{
    newBytes = roundUpToHugePage(newBytes);
    // A request that fits in what is already reserved keeps the block and reports the old size.
    if (newBytes <= oldBytes) {
        newBytes = oldBytes;
        return block;
    }
    // Grown in place where the address space allows; otherwise the pages
    // move to a fresh aligned mapping, still without copying.
    void *moved = ::mremap(block, oldBytes, newBytes, 0);
    if (moved == MAP_FAILED) {
        void *const target = mapAligned(newBytes);
        // The old pages replace the first oldBytes of the fresh mapping and its remainder stays
        // mapped, so newBytes are usable at the new address.
        moved = ::mremap(block, oldBytes, oldBytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (moved == MAP_FAILED) {
            ::munmap(target, newBytes);
            throw std::bad_alloc();
        }
    }
    adviseHugePages(moved, newBytes);
    return moved;
}
#else
bool isMapped(std::size_t) { return false; }
#endif

void *allocateSmall(std::size_t bytes)
{
    // Asks for at least one byte, since malloc(0) may return null, which would read as a failure.
    void *const block = std::malloc(bytes > 0 ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

void adviseHugePages(void *block, std::size_t bytes) noexcept
{
#ifdef __linux__
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    // Only whole huge pages inside the range are advised: the start rounds up and the end rounds
    // down, and a range holding none gets no call.
    const std::uintptr_t last = (start + bytes) & ~std::uintptr_t{kHugePage - 1};
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void *largeAllocate(std::size_t &bytes)
{
#ifdef __linux__
    if (isMapped(bytes)) {
        bytes = roundUpToHugePage(bytes);
        return mapAligned(bytes);
    }
#endif
    return allocateSmall(bytes);
}

void *largeReallocate(void *block, std::size_t oldBytes, std::size_t &newBytes, std::size_t keepBytes)
{
    // A null block is a plain allocation of newBytes.
    if (!block)
        return largeAllocate(newBytes);
#ifdef __linux__
    // keepBytes is not needed here because the pages move whole.
    if (isMapped(oldBytes) && isMapped(newBytes))
        return growMapping(block, oldBytes, newBytes);
    // Crossing the 1 MiB line changes the kind of block, so the kept bytes are copied and the old
    // block is freed by its own kind.
    if (isMapped(oldBytes) || isMapped(newBytes)) {
        void *const fresh = largeAllocate(newBytes);
        std::memcpy(fresh, block, std::min(keepBytes, newBytes));
        largeFree(block, oldBytes);
        return fresh;
    }
#else
    (void)oldBytes;
    (void)keepBytes;
#endif
    void *const grown = std::realloc(block, newBytes > 0 ? newBytes : 1);
    if (!grown)
        throw std::bad_alloc();
    return grown;
}

void largeFree(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#ifdef __linux__
    // munmap needs the rounded size that largeAllocate reported.
    if (isMapped(bytes)) {
        ::munmap(block, bytes);
        return;
    }
#endif
    std::free(block);
}

void *largeShrink(void *block, std::size_t &bytes, std::size_t keepBytes)
{
    if (!block || keepBytes >= bytes)
        return block;
    if (keepBytes == 0) {
        largeFree(block, bytes);
        bytes = 0;
        return nullptr;
    }
#ifdef __linux__
    if (isMapped(bytes)) {
        // Frees whole huge pages from the tail: 6 MiB keeping 3 MiB rounds to 4 MiB and unmaps 2
        // MiB. kept is never below 2 MiB, so the block stays a mapping.
        const std::size_t kept = roundUpToHugePage(keepBytes);
        if (kept < bytes) {
            ::munmap(static_cast<char *>(block) + kept, bytes - kept);
            bytes = kept;
        }
        return block;
    }
#endif
    void *const shrunk = std::realloc(block, keepBytes);
    // A failed realloc leaves the old block valid, so it is kept at its old size instead of
    // throwing.
    if (!shrunk)
        return block;
    bytes = keepBytes;
    return shrunk;
}

} // namespace detail

} // namespace keyloom
