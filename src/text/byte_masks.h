#ifndef CHTCONV_TEXT_BYTE_MASKS_H_
#define CHTCONV_TEXT_BYTE_MASKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The classes of bytes that finding lines and scanning fields ask about,
// as bit masks with one bit a byte: bit i of a mask stands for byte i of
// the text. A block of input is classified once, in one pass, and every
// later question about its bytes is a bit operation on the masks:
//   line feeds, which end lines;
//   white space as scanf sees it (blank, TAB, LF, VT, FF, CR), which ends
//     a "%s" token and is skipped before one;
//   the bytes that end a name, "%[^\r\n]": NUL, CR and LF. The bytes of a
//     line end at its first NUL for the scanner, so NUL ends a token too.
class ByteMasks {
 public:
  // The masks of a line, kLineBits bits of each from its first byte. Bits
  // past the line's end, and above kLineBits, mean nothing.
  struct Line {
    std::uint64_t space;
    std::uint64_t name_end;
  };
  // A line's masks are read with one load a mask, from the byte that holds
  // its first bit.
  static constexpr std::size_t kLineBits = 57;
  // Bytes are classified in groups of this many; the text must have
  // readable bytes up to the end of the group that holds its last byte.
  static constexpr std::size_t kGroup = 64;

  // Makes room for the masks of a text of `size` bytes.
  void reserve(std::size_t size) {
    const std::size_t words = size / kGroup + 2;
    if (words <= words_) return;
    // Grows only when the text's buffer does; the masks then are redone.
    // Zeroed, so that the word after the last classified one, which
    // line_at() reads, holds a value: a few kilobytes.
    line_feeds_.reset(new std::uint64_t[words]());
    spaces_.reset(new std::uint64_t[words]());
    name_ends_.reset(new std::uint64_t[words]());
    words_ = words;
  }

  // Classifies the bytes of `text` from `from` (a multiple of kGroup) up to
  // `end`; the masks hold no line feed at or past `end`. Room for `end`
  // bytes must have been reserved.
  void classify(const char* text, std::size_t from, std::size_t end) {
    // The masks are stored a few bytes at a time, which could alias
    // anything, so the arrays are taken out of their owners first.
    std::uint64_t* const line_feeds = line_feeds_.get();
    std::uint64_t* const spaces = spaces_.get();
    std::uint64_t* const name_ends = name_ends_.get();
    std::size_t word = from / kGroup;
    for (std::size_t at = from; at < end; at += kGroup, ++word) {
      classify_group(text + at, line_feeds[word], spaces[word], name_ends[word]);
    }
    // The last group's bytes past the end are not text.
    if (end % kGroup != 0) line_feeds_[end / kGroup] &= ~(~std::uint64_t{0} << (end % kGroup));
  }

  // The position of the first line feed at or after `from`, or `end` when
  // there is none before it. `from` < `end`, both within the classified
  // bytes.
  std::size_t find_line_feed(std::size_t from, std::size_t end) const {
    std::size_t word = from / kGroup;
    std::uint64_t bits = line_feeds_[word] & (~std::uint64_t{0} << (from % kGroup));
    const std::size_t last = (end - 1) / kGroup;
    while (bits == 0) {
      if (word == last) return end;
      bits = line_feeds_[++word];
    }
    return word * kGroup + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // The line feeds after `at` in the word of masks that holds it.
  std::uint64_t line_feeds_after(std::size_t at) const {
    return line_feeds_[at / kGroup] & (~std::uint64_t{1} << (at % kGroup));
  }

  // The masks of the line that starts at `at`.
  Line line_at(std::size_t at) const {
    return {bits_at(spaces_.get(), at), bits_at(name_ends_.get(), at)};
  }

  // The masks of a line at `bytes`, classified on their own: kGroup bytes
  // from `bytes` must be readable. For checks of the scans that use masks.
  static Line classify_line(const char* bytes) {
    std::uint64_t line_feeds, spaces, name_ends;
    classify_group(bytes, line_feeds, spaces, name_ends);
    return {spaces, name_ends};
  }

  // Classifies kGroup bytes at `bytes`, sixteen a step with SSE2, else a
  // 64-bit word a step.
  static void classify_group(const char* bytes, std::uint64_t& line_feeds, std::uint64_t& spaces,
                             std::uint64_t& name_ends) {
#if defined(__SSE2__)
    classify_group_sse2(bytes, line_feeds, spaces, name_ends);
#else
    classify_group_by_words(bytes, line_feeds, spaces, name_ends);
#endif
  }

#if defined(__SSE2__)
  static void classify_group_sse2(const char* bytes, std::uint64_t& line_feeds,
                                  std::uint64_t& spaces, std::uint64_t& name_ends) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i zero = _mm_setzero_si128();
    // TAB to CR moved to the lowest signed values, -128 to -124.
    const __m128i tab_to_lowest = _mm_set1_epi8(static_cast<char>(0x80 - '\t'));
    const __m128i above_cr = _mm_set1_epi8(static_cast<char>(0x80 + '\r' - '\t' + 1));
    // x86 is little-endian: the sixteen bits of each step are stored
    // straight to their place in the word.
    auto store = [](std::uint64_t& word, int step, int bits) {
      const auto sixteen = static_cast<std::uint16_t>(bits);
      std::memcpy(reinterpret_cast<unsigned char*>(&word) + 2 * step, &sixteen, 2);
    };
    for (int step = 0; step < 4; ++step) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * step));
      const __m128i is_lf = _mm_cmpeq_epi8(b, lf);
      const __m128i tab_to_cr = _mm_cmplt_epi8(_mm_add_epi8(b, tab_to_lowest), above_cr);
      const __m128i space = _mm_or_si128(tab_to_cr, _mm_cmpeq_epi8(b, blank));
      const __m128i name_end =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, zero), _mm_cmpeq_epi8(b, cr)), is_lf);
      store(line_feeds, step, _mm_movemask_epi8(is_lf));
      store(spaces, step, _mm_movemask_epi8(space));
      store(name_ends, step, _mm_movemask_epi8(name_end));
    }
  }
#endif

  // The same without SSE2 (the 32-bit builds): eight bytes a step, in a
  // 64-bit word, with exact tests of every byte at once.
  static void classify_group_by_words(const char* bytes, std::uint64_t& line_feeds,
                                      std::uint64_t& spaces, std::uint64_t& name_ends) {
    std::uint64_t l = 0, s = 0, e = 0;
    for (int step = 0; step < 8; ++step) {
      // Byte 0 lowest, whatever the order of the machine.
      std::uint64_t word = 0;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes + 8 * step, sizeof word);
      } else {
        for (int i = 7; i >= 0; --i) {
          word = word << 8 | static_cast<unsigned char>(bytes[8 * step + i]);
        }
      }
      const std::uint64_t is_lf = bytes_equal(word, '\n');
      const std::uint64_t low = word & ~kHighBits;
      // TAB to CR: at least TAB and not above CR, in bytes below 0x80.
      const std::uint64_t at_least_tab = low + kOnes * (0x80 - '\t');
      const std::uint64_t above_cr = low + kOnes * (0x7F - '\r');
      const std::uint64_t tab_to_cr = at_least_tab & ~above_cr & ~word & kHighBits;
      const std::uint64_t space = tab_to_cr | bytes_equal(word, ' ');
      const std::uint64_t name_end = bytes_equal(word, '\0') | bytes_equal(word, '\r') | is_lf;
      const int shift = 8 * step;
      l |= gather_high_bits(is_lf) << shift;
      s |= gather_high_bits(space) << shift;
      e |= gather_high_bits(name_end) << shift;
    }
    line_feeds = l;
    spaces = s;
    name_ends = e;
  }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101;
  static constexpr std::uint64_t kHighBits = 0x8080808080808080;

  // The high bit of every byte of `word` that equals `value`, and no other.
  static std::uint64_t bytes_equal(std::uint64_t word, unsigned char value) {
    const std::uint64_t x = word ^ (kOnes * value);
    return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
  }
  // The high bits of the eight bytes, as eight bits, byte 0 lowest.
  static std::uint64_t gather_high_bits(std::uint64_t flags) {
    return ((flags >> 7) * 0x0102040810204080) >> 56;
  }

  // kLineBits bits of `mask` from bit `at`: a word read from the byte that
  // holds bit `at`. The word after the last classified one is always
  // there (it may not have been classified, and then means nothing).
  static std::uint64_t bits_at(const std::uint64_t* mask, std::size_t at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(mask) + at / 8;
    std::uint64_t word;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes, sizeof word);
    } else {
      // The bytes of a word of the mask lie in the other order.
      const std::size_t bit = at % kGroup;
      const std::uint64_t* words = mask + at / kGroup;
      word = words[0] >> (bit / 8 * 8) | (words[1] << 1) << (kGroup - 1 - bit / 8 * 8);
    }
    return word >> (at % 8);
  }

  std::unique_ptr<std::uint64_t[]> line_feeds_;
  std::unique_ptr<std::uint64_t[]> spaces_;
  std::unique_ptr<std::uint64_t[]> name_ends_;
  std::size_t words_ = 0;
};

#endif  // CHTCONV_TEXT_BYTE_MASKS_H_
