#ifndef CHTCONV_PAT_BYTE_CLASS_H_
#define CHTCONV_PAT_BYTE_CLASS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/little_endian.h"
#include "text/low_zero_bits.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// Sixteen bytes from `bytes`, which need no alignment.
inline __m128i load_sixteen(const char* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// A bit for each of the sixteen bytes that is at most `highest`.
inline unsigned bytes_up_to(__m128i bytes, unsigned char highest) {
  const __m128i top = _mm_set1_epi8(static_cast<char>(highest));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, top), bytes)));
}
#endif

// A set of byte values, built at compile time, that can find the first of
// its members in a text. When every member is below 0x7F the search looks
// at sixteen bytes a step (eight where SSE2 is missing or the text is
// short): a word with no byte at or below the highest member can hold no
// member, and one test says so. Runs end at unpredictable places, so the
// search keeps its branches few: the last bytes of a text are one more
// word, not a byte loop.
class ByteClass {
 public:
  constexpr void add(unsigned char byte) {
    members_[byte] = true;
    if (byte >= 0x7F) {
      has_high_member_ = true;
    } else if (byte >= limit_) {
      limit_ = static_cast<unsigned char>(byte + 1);
    }
  }

  constexpr bool contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

  // The position of the first member at or after `pos`, or text.size().
  // Inlined into each scan step, where the members are constants.
  [[gnu::always_inline]] std::size_t find_first(std::string_view text, std::size_t pos) const {
    if (has_high_member_ || limit_ == 0) return find_one_by_one(text, pos);
#if defined(__SSE2__)
    if (text.size() >= 16) {
      return find_a_word_at_a_time<16, 1>(text, pos, [this](const char* bytes) {
        return std::uint64_t{
            bytes_up_to(load_sixteen(bytes), static_cast<unsigned char>(limit_ - 1))};
      });
    }
#endif
    if (text.size() >= 8) {
      return find_a_word_at_a_time<8, 8>(
          text, pos, [this](const char* bytes) { return flag_low_bytes(bytes); });
    }
    return find_one_by_one(text, pos);
  }

 private:
  std::size_t find_one_by_one(std::string_view text, std::size_t pos) const {
    while (pos < text.size() && !contains(text[pos])) ++pos;
    return pos;
  }

  // The first member among the bytes `flags` marks in the word at `base`.
  template <std::size_t kBitsPerByte>
  std::size_t first_flagged_member(std::string_view text, std::size_t base,
                                   std::uint64_t flags) const {
    for (; flags != 0; flags &= flags - 1) {
      std::size_t at = base + low_zero_bits(flags) / kBitsPerByte;
      if (contains(text[at])) return at;
    }
    return std::string_view::npos;
  }

  // A word of kWordSize bytes a step; the last bytes of the text are one
  // more step, over its last word, without the bytes before `pos`. `flag`
  // marks the bytes below limit_ in a word with the last of kBitsPerByte
  // bits each; the text must hold a word.
  template <std::size_t kWordSize, std::size_t kBitsPerByte, typename Flag>
  std::size_t find_a_word_at_a_time(std::string_view text, std::size_t pos, Flag flag) const {
    const std::size_t size = text.size();
    for (; size - pos >= kWordSize; pos += kWordSize) {
      std::size_t at = first_flagged_member<kBitsPerByte>(text, pos, flag(text.data() + pos));
      if (at != std::string_view::npos) return at;
    }
    if (pos == size) return size;
    const std::size_t base = size - kWordSize;
    std::uint64_t flags =
        flag(text.data() + base) & (~std::uint64_t{0} << (kBitsPerByte * (pos - base)));
    std::size_t at = first_flagged_member<kBitsPerByte>(text, base, flags);
    return at == std::string_view::npos ? size : at;
  }

  // Sets the high bit of every byte below limit_, which includes every
  // member. A byte above a flagged one may be flagged as well; with limit_
  // at most 0x7F, no byte below it is ever missed.
  std::uint64_t flag_low_bytes(const char* bytes) const {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word - kOnes * limit_) & ~word & kHighBits;
  }

  std::array<bool, 256> members_{};
  unsigned char limit_ = 0;  // one above the highest member below 0x7F
  bool has_high_member_ = false;
};

#endif  // CHTCONV_PAT_BYTE_CLASS_H_
