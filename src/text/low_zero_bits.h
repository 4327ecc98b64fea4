#ifndef CHTCONV_TEXT_LOW_ZERO_BITS_H_
#define CHTCONV_TEXT_LOW_ZERO_BITS_H_

#include <bit>
#include <cstddef>
#include <cstdint>

// The number of zero bits below the lowest set bit of a mask word, which
// must not be 0: where a line, a field or a byte of a class starts. On a
// 32-bit machine the word is two registers, and the compiler counts it with
// a call to its library (__ctzdi2) that costs more than the count: there it
// is two counts of 32 bits, the high one only where the low half is 0.
inline std::size_t low_zero_bits(std::uint64_t word) {
  if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
    const auto low = static_cast<std::uint32_t>(word);
    if (low != 0) return static_cast<std::size_t>(__builtin_ctz(low));
    return 32 + static_cast<std::size_t>(__builtin_ctz(static_cast<std::uint32_t>(word >> 32)));
  } else {
    return static_cast<std::size_t>(std::countr_zero(word));
  }
}

inline std::size_t low_zero_bits(std::uint32_t word) {
  return static_cast<std::size_t>(__builtin_ctz(word));
}

#endif  // CHTCONV_TEXT_LOW_ZERO_BITS_H_
