#ifndef CHTCONV_TEXT_BYTE_SEARCH_H_
#define CHTCONV_TEXT_BYTE_SEARCH_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The position of the first byte at or after `from` in `text` that
// `is_stop` holds for, or text.size(). Every byte it holds for must be
// below `kBelow`, which is at most 0x7F.
//
// The scans of a line spend most of their time here: their runs end at
// white space and control bytes, and most of their bytes are letters and
// digits. So the search looks at a machine word of bytes a step: one test
// of a word tells whether it holds a byte below kBelow, and where the
// first one is. Only those bytes are asked about. It never reads a byte
// outside the text.
template <unsigned char kBelow, typename IsStop>
std::size_t find_stop(std::string_view text, std::size_t from, IsStop is_stop) {
  // The text's last word is searched for every byte below kBelow, not only
  // the first, and a byte after another below kBelow is one less by the
  // borrow: byte - kBelow - 1 keeps its high bit for every byte only while
  // kBelow is at most 0x7F. (With 0x80, a zero byte after a letter would
  // be missed.)
  static_assert(kBelow <= 0x7F);
  using Word = std::uintptr_t;
  constexpr Word kOnes = ~Word{0} / 0xFF;  // 0x0101...01
  constexpr Word kHighBits = kOnes * 0x80;
  constexpr bool kLittleEndian = std::endian::native == std::endian::little;
  // The high bit of each byte of the word at `at` that is below kBelow (and
  // of some bytes after such a byte, which a borrow reaches): the first one
  // set is always one below it.
  const auto low_bytes = [&](std::size_t at) {
    Word word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return (word - kOnes * kBelow) & ~word & kHighBits;
  };
  std::size_t at = from;
  if (kLittleEndian && text.size() >= sizeof(Word)) {
    while (text.size() - at >= sizeof(Word)) {
      const Word low = low_bytes(at);
      if (low == 0) {
        at += sizeof(Word);
        continue;
      }
      at += static_cast<std::size_t>(std::countr_zero(low)) / 8;
      if (is_stop(text[at])) return at;
      ++at;
    }
    if (at == text.size()) return at;
    // The last bytes: the text's last word, without the bytes before `at`.
    const std::size_t last = text.size() - sizeof(Word);
    for (Word low = low_bytes(last) & (~Word{0} << (8 * (at - last))); low != 0; low &= low - 1) {
      const std::size_t stop = last + static_cast<std::size_t>(std::countr_zero(low)) / 8;
      if (is_stop(text[stop])) return stop;
    }
    return text.size();
  }
  while (at < text.size() && !is_stop(text[at])) ++at;
  return at;
}

#endif  // CHTCONV_TEXT_BYTE_SEARCH_H_
