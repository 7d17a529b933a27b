#pragma once

#include <cstddef>
#include <string>

namespace keyloom::worker {

/// The most a process keeps of a message buffer between searches: enough that
/// usual answers (up to some two million lines) reuse it, while a bigger one
/// does not stay resident in an idle process; an idle worker should stay
/// within a few tens of megabytes of its size at start.
inline constexpr std::size_t kKeptBufferBytes = 32 * 1024 * 1024;

/// Frees `buffer`'s storage when it holds more than `keepAtMost` bytes.
inline void releaseIfLarge(std::string &buffer, std::size_t keepAtMost = kKeptBufferBytes)
{
    if (buffer.capacity() > keepAtMost)
        std::string().swap(buffer);
}

} // namespace keyloom::worker
