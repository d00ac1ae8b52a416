/*
 * Adds and subtracts 32-bit amounts in 64 bits, then clamps the result.
 */
#pragma once

#include <cstdint>
#include <limits>

namespace quistel {

// Adds two 32-bit amounts, stopping at the limits instead of wrapping round.
inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widened before adding, because signed 32-bit overflow is undefined: 2147483647 + 1 is
    // 2147483648 here and returns as 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// Subtracts with the same limits: -2147483648 minus 1 stays -2147483648.
inline std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    const std::int64_t diff = static_cast<std::int64_t>(a) - b;
    if (diff > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (diff < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(diff);
}

}  // namespace quistel
