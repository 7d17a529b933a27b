#pragma once

// The values a channel peer puts, shared by the peer and the test that checks
// them: runs of consecutive values of varied length, each run apart from the
// last, fewer runs than the channel holds so that nothing is ever dropped.

#include <cstdint>
#include <functional>

namespace keyloom::test {

inline constexpr int kPatternRuns = 3000;

inline void forEachPatternValue(const std::function<void(std::uint64_t)> &take)
{
    for (std::uint64_t run = 0; run < kPatternRuns; ++run) {
        const std::uint64_t first = run * 1000 + 7;
        const std::uint64_t length = 1 + (run * 37) % 500;
        for (std::uint64_t value = first; value < first + length; ++value)
            take(value);
    }
}

} // namespace keyloom::test
