#ifndef CHTCONV_PAT_BYTE_CLASS_H_
#define CHTCONV_PAT_BYTE_CLASS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A set of byte values, built at compile time, that can find the first of
// its members in a text. When every member is below 0x80 the search looks
// at eight bytes a step: a word with no byte below the highest member can
// hold no member, and one test says so.
class ByteClass {
 public:
  constexpr void add(unsigned char byte) {
    members_[byte] = true;
    if (byte >= 0x80) {
      has_high_member_ = true;
    } else if (byte >= limit_) {
      limit_ = static_cast<unsigned char>(byte + 1);
    }
  }

  constexpr bool contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

  // The position of the first member at or after `pos`, or text.size().
  std::size_t find_first(std::string_view text, std::size_t pos) const {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101;
      constexpr std::uint64_t kHighBits = 0x8080808080808080;
      const std::uint64_t subtrahend = kOnes * limit_;
      while (!has_high_member_ && limit_ != 0 && text.size() - pos >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        // Flags bytes below limit_; the lowest flag is always a true one.
        std::uint64_t below = (word - subtrahend) & ~word & kHighBits;
        if (below == 0) {
          pos += 8;
          continue;
        }
        pos += static_cast<std::size_t>(std::countr_zero(below)) / 8;
        if (contains(text[pos])) return pos;
        ++pos;
      }
    }
    while (pos < text.size() && !contains(text[pos])) ++pos;
    return pos;
  }

 private:
  std::array<bool, 256> members_{};
  unsigned char limit_ = 0;  // one above the highest member below 0x80
  bool has_high_member_ = false;
};

#endif  // CHTCONV_PAT_BYTE_CLASS_H_
