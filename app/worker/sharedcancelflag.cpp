#include "app/worker/sharedcancelflag.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace keyloom::worker {

namespace {

// The flag is shared between processes, so it must never fall back to a lock
// that lives in one process only.
using FlagWord = std::atomic<std::uint32_t>;
static_assert(FlagWord::is_always_lock_free);

FlagWord &word(const SharedMemory &memory)
{
    return *static_cast<FlagWord *>(memory.data());
}

} // namespace

SharedCancelFlag::SharedCancelFlag() : memory_(SharedMemory::create(sizeof(FlagWord)))
{
    new (memory_.data()) FlagWord(0);
}

SharedCancelFlag SharedCancelFlag::attach(int fd)
{
    return SharedCancelFlag(SharedMemory::attach(fd, sizeof(FlagWord)));
}

void SharedCancelFlag::set()
{
    word(memory_).store(1, std::memory_order_release);
}

void SharedCancelFlag::clear()
{
    word(memory_).store(0, std::memory_order_release);
}

bool SharedCancelFlag::is_set() const
{
    return word(memory_).load(std::memory_order_acquire) != 0;
}

} // namespace keyloom::worker
