#include "app/worker/sharedprogresschannel.h"

#include <atomic>
#include <limits>
#include <new>

namespace keyloom::worker {

namespace {

using Counter = std::atomic<std::uint64_t>;
// The block is mapped by two processes, so no atomic may fall back to a lock
// that lives in one process only.
static_assert(Counter::is_always_lock_free);

struct Run {
    Counter first;
    Counter last;
};

// Runs are numbered from 0 for the life of the block; run n lives in slot
// n % kRunCapacity. The producer writes `tail` (runs published) and the runs;
// the consumer writes `head` (the run it takes from) and `taken` (how many
// values of that run it took). The consumer leaves a run only once a newer
// run exists, so the newest run can always still grow.
struct Block {
    alignas(64) Counter head;
    Counter taken;
    alignas(64) Counter tail;
    Counter dropped;
    alignas(64) Run runs[SharedProgressChannel::kRunCapacity];
};

constexpr std::uint64_t kCapacity = SharedProgressChannel::kRunCapacity;

Block &block(const SharedMemory &memory)
{
    return *static_cast<Block *>(memory.data());
}

// Only a misbehaving producer publishes more runs than the ring holds; start
// afresh then rather than read slots that were never published.
bool dropOverrun(Block &b, std::uint64_t head, std::uint64_t tail)
{
    if (tail - head <= kCapacity)
        return false;
    b.taken.store(0, std::memory_order_relaxed);
    b.head.store(tail, std::memory_order_release);
    return true;
}

} // namespace

SharedProgressChannel::SharedProgressChannel() : memory_(SharedMemory::create(sizeof(Block)))
{
    new (memory_.data()) Block{};
}

SharedProgressChannel SharedProgressChannel::attach(int fd)
{
    return SharedProgressChannel(SharedMemory::attach(fd, sizeof(Block)));
}

void SharedProgressChannel::put(std::uint64_t value)
{
    Block &b = block(memory_);
    const std::uint64_t tail = b.tail.load(std::memory_order_relaxed);
    if (tail != 0) {
        Run &newest = b.runs[(tail - 1) % kCapacity];
        const std::uint64_t last = newest.last.load(std::memory_order_relaxed);
        if (last != std::numeric_limits<std::uint64_t>::max() && value == last + 1) {
            newest.last.store(value, std::memory_order_release);
            return;
        }
    }
    const std::uint64_t head = b.head.load(std::memory_order_acquire);
    if (tail - head >= kCapacity) {
        b.dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Run &run = b.runs[tail % kCapacity];
    run.first.store(value, std::memory_order_relaxed);
    run.last.store(value, std::memory_order_relaxed);
    b.tail.store(tail + 1, std::memory_order_release);
}

std::optional<std::uint64_t> SharedProgressChannel::get_nowait()
{
    Block &b = block(memory_);
    for (;;) {
        const std::uint64_t head = b.head.load(std::memory_order_relaxed);
        const std::uint64_t tail = b.tail.load(std::memory_order_acquire);
        if (tail == head || dropOverrun(b, head, tail))
            return std::nullopt;
        const Run &run = b.runs[head % kCapacity];
        const std::uint64_t first = run.first.load(std::memory_order_relaxed);
        const std::uint64_t last = run.last.load(std::memory_order_acquire);
        const std::uint64_t taken = b.taken.load(std::memory_order_relaxed);
        if (last >= first && taken <= last - first) {
            b.taken.store(taken + 1, std::memory_order_relaxed);
            return first + taken;
        }
        if (head + 1 == tail)
            return std::nullopt;
        // `tail` was read before `last`, and a newer run exists, so the
        // producer had finished growing this run: nothing of it is lost.
        b.taken.store(0, std::memory_order_relaxed);
        b.head.store(head + 1, std::memory_order_release);
    }
}

std::optional<std::uint64_t> SharedProgressChannel::take_all()
{
    Block &b = block(memory_);
    const std::uint64_t tail = b.tail.load(std::memory_order_acquire);
    const std::uint64_t head = b.head.load(std::memory_order_relaxed);
    if (tail == head || dropOverrun(b, head, tail))
        return std::nullopt;
    // Values that grow the newest run after `last` was read stay for a later
    // call, just as if they had been put after this one.
    const Run &newest = b.runs[(tail - 1) % kCapacity];
    const std::uint64_t first = newest.first.load(std::memory_order_relaxed);
    const std::uint64_t last = newest.last.load(std::memory_order_acquire);
    const std::uint64_t count = last >= first ? last - first + 1 : 0;
    if (count == 0 || (head + 1 == tail && b.taken.load(std::memory_order_relaxed) >= count))
        return std::nullopt;
    b.taken.store(count, std::memory_order_relaxed);
    b.head.store(tail - 1, std::memory_order_release);
    return last;
}

std::uint64_t SharedProgressChannel::dropped() const
{
    return block(memory_).dropped.load(std::memory_order_relaxed);
}

} // namespace keyloom::worker
