#ifndef CHTCONV_PAT_BYTE_CLASS_H_
#define CHTCONV_PAT_BYTE_CLASS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A set of byte values, built at compile time, that can find the first of
// its members in a text. When every member is below 0x7F the search looks
// at eight bytes a step: a word with no byte below the highest member can
// hold no member, and one test says so. Runs end at unpredictable places,
// so the search keeps its branches few: the last bytes of a text are one
// more word, not a byte loop.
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
  std::size_t find_first(std::string_view text, std::size_t pos) const {
    const std::size_t size = text.size();
    if (std::endian::native != std::endian::little || has_high_member_ || limit_ == 0 ||
        size < 8) {
      while (pos < size && !contains(text[pos])) ++pos;
      return pos;
    }
    while (size - pos >= 8) {
      std::uint64_t flags = flag_low_bytes(text.data() + pos);
      if (flags == 0) {
        pos += 8;
        continue;
      }
      pos += static_cast<std::size_t>(std::countr_zero(flags)) / 8;
      if (contains(text[pos])) return pos;
      ++pos;
    }
    if (pos == size) return size;
    // Fewer than eight bytes are left: the last word of the text, without
    // the bytes before `pos`, in one step rather than a byte at a time.
    const std::size_t base = size - 8;
    std::uint64_t flags = flag_low_bytes(text.data() + base) & (~std::uint64_t{0} << (8 * (pos - base)));
    for (; flags != 0; flags &= flags - 1) {
      std::size_t at = base + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
      if (contains(text[at])) return at;
    }
    return size;
  }

 private:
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
