#pragma once

#include <cstdint>

namespace keyloom::detail {

// The one place that calls the compiler's bit builtins, so that a port to a
// compiler without them changes this file only.

/// Index of the lowest set bit; `nonZero` must not be 0.
inline unsigned countTrailingZeros(std::uint32_t nonZero) { return static_cast<unsigned>(__builtin_ctz(nonZero)); }

/// Index of the highest set bit; `nonZero` must not be 0.
inline unsigned highestBit(std::uint32_t nonZero) { return 31u - static_cast<unsigned>(__builtin_clz(nonZero)); }
inline unsigned highestBit(std::uint64_t nonZero) { return 63u - static_cast<unsigned>(__builtin_clzll(nonZero)); }

/// Number of set bits. Portable builds lack the popcount instruction, and the
/// library call that __builtin_popcount falls back to there costs more than
/// these few operations.
inline int popcount(std::uint32_t bits)
{
    bits = bits - ((bits >> 1) & 0x55555555u);
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((bits * 0x01010101u) >> 24);
}

} // namespace keyloom::detail
