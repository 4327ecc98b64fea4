#ifndef CHTCONV_TEXT_BYTE_MASKS_H_
#define CHTCONV_TEXT_BYTE_MASKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/little_endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The classes of bytes that finding lines and scanning fields ask about,
// as bit masks with one bit a byte: bit i of a mask stands for byte i of
// the text. A block of input is classified once, in one pass, and every
// later question about its bytes is a bit operation on the masks:
//   lf: line feeds, which end lines;
//   space: white space as scanf sees it (blank, TAB, LF, VT, FF, CR), which
//     ends a "%s" token and is skipped before one;
//   nul_cr_lf: NUL, CR and LF, which end a "%[^\r\n]" set (the bytes of a
//     line end at its first NUL for the scanner, so NUL ends a token too).
class ByteMasks {
 public:
  // The masks of a line, kLineBits bits of each from its first byte. Bits
  // past the line's end, and above kLineBits, mean nothing.
  struct Line {
    std::uint64_t space;
    std::uint64_t nul_cr_lf;
  };
  // A line's masks are read with one unaligned 64-bit load a mask, from the
  // byte that holds the line's first bit, and shifted down to that bit: by
  // up to 7, which leaves 64 - 7 bits that hold the line wherever it starts.
  static constexpr std::size_t kLineBits = 64 - 7;
  // Bytes are classified in groups of this many; the text must have
  // readable bytes up to the end of the group that holds its last byte.
  static constexpr std::size_t kGroup = 64;

  // Makes room for the masks of a text of `size` bytes: a word a group,
  // and two spare words: one for the group that holds the text's last
  // bytes when `size` is not a multiple of kGroup, and one after the last
  // classified word, which line_at()'s load reaches into for a line that
  // starts in the last word.
  void reserve(std::size_t size) {
    const std::size_t words = size / kGroup + 2;
    if (words <= words_) return;
    // Grows only when the text's buffer does; the masks then are redone.
    // Zeroed, so that the word after the last classified one, which
    // line_at() reads, holds a value: a few kilobytes.
    lf_.reset(new std::uint64_t[words]());
    space_.reset(new std::uint64_t[words]());
    nul_cr_lf_.reset(new std::uint64_t[words]());
    words_ = words;
  }

  // Classifies the bytes of `text` from `from` (a multiple of kGroup) up to
  // `end`; the masks hold no line feed at or past `end`. Room for `end`
  // bytes must have been reserved.
  void classify(const char* text, std::size_t from, std::size_t end) {
    // The masks are stored a few bytes at a time, which could alias
    // anything, so the arrays are taken out of their owners first.
    std::uint64_t* const lf = lf_.get();
    std::uint64_t* const space = space_.get();
    std::uint64_t* const nul_cr_lf = nul_cr_lf_.get();
    std::size_t word = from / kGroup;
    for (std::size_t at = from; at < end; at += kGroup, ++word) {
      classify_group(text + at, lf[word], space[word], nul_cr_lf[word]);
    }
    // The last group's bytes past the end are not text.
    if (end % kGroup != 0) lf_[end / kGroup] &= ~(~std::uint64_t{0} << (end % kGroup));
  }

  // The position of the first line feed at or after `from`, or `end` when
  // there is none before it. `from` < `end`, both within the classified
  // bytes.
  std::size_t find_line_feed(std::size_t from, std::size_t end) const {
    std::size_t word = from / kGroup;
    std::uint64_t bits = lf_[word] & (~std::uint64_t{0} << (from % kGroup));
    const std::size_t last = (end - 1) / kGroup;
    while (bits == 0) {
      if (word == last) return end;
      bits = lf_[++word];
    }
    return word * kGroup + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // The line feeds after `at` in the word of masks that holds it.
  std::uint64_t line_feeds_after(std::size_t at) const {
    return lf_[at / kGroup] & (~std::uint64_t{1} << (at % kGroup));
  }

  // The masks of the line that starts at `at`.
  Line line_at(std::size_t at) const {
    return {bits_at(space_.get(), at), bits_at(nul_cr_lf_.get(), at)};
  }

  // The masks of a line at `bytes`, classified on their own: kGroup bytes
  // from `bytes` must be readable. For checks of the scans that use masks.
  static Line classify_line(const char* bytes) {
    std::uint64_t lf, space, nul_cr_lf;
    classify_group(bytes, lf, space, nul_cr_lf);
    return {space, nul_cr_lf};
  }

  // Classifies kGroup bytes at `bytes`, sixteen a step with SSE2, else a
  // 64-bit word a step.
  static void classify_group(const char* bytes, std::uint64_t& lf, std::uint64_t& space,
                             std::uint64_t& nul_cr_lf) {
#if defined(__SSE2__)
    classify_group_sse2(bytes, lf, space, nul_cr_lf);
#else
    classify_group_by_words(bytes, lf, space, nul_cr_lf);
#endif
  }

#if defined(__SSE2__)
  static void classify_group_sse2(const char* bytes, std::uint64_t& lf_mask,
                                  std::uint64_t& space_mask, std::uint64_t& nul_cr_lf_mask) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i zero = _mm_setzero_si128();
    // TAB to CR moved to the lowest signed values, -128 to -124.
    const __m128i tab_to_lowest = _mm_set1_epi8(static_cast<char>(0x80 - '\t'));
    const __m128i above_cr = _mm_set1_epi8(static_cast<char>(0x80 + '\r' - '\t' + 1));
    // The sixteen bits of each step are stored straight to their place in
    // the word.
    auto store = [](std::uint64_t& word, int step, int bits) {
      const auto sixteen = static_cast<std::uint16_t>(bits);
      std::memcpy(reinterpret_cast<unsigned char*>(&word) + 2 * step, &sixteen, 2);
    };
    for (int step = 0; step < 4; ++step) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * step));
      const __m128i is_lf = _mm_cmpeq_epi8(b, lf);
      const __m128i tab_to_cr = _mm_cmplt_epi8(_mm_add_epi8(b, tab_to_lowest), above_cr);
      const __m128i space = _mm_or_si128(tab_to_cr, _mm_cmpeq_epi8(b, blank));
      const __m128i nul_cr_lf =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, zero), _mm_cmpeq_epi8(b, cr)), is_lf);
      store(lf_mask, step, _mm_movemask_epi8(is_lf));
      store(space_mask, step, _mm_movemask_epi8(space));
      store(nul_cr_lf_mask, step, _mm_movemask_epi8(nul_cr_lf));
    }
  }
#endif

  // The same without SSE2 (the 32-bit builds): eight bytes a step, in a
  // 64-bit word, with exact tests of every byte at once.
  static void classify_group_by_words(const char* bytes, std::uint64_t& lf_mask,
                                      std::uint64_t& space_mask, std::uint64_t& nul_cr_lf_mask) {
    std::uint64_t l = 0, s = 0, e = 0;
    for (int step = 0; step < 8; ++step) {
      std::uint64_t word;  // byte 0 lowest
      std::memcpy(&word, bytes + 8 * step, sizeof word);
      const std::uint64_t is_lf = bytes_equal(word, '\n');
      const std::uint64_t low = word & ~kHighBits;
      // TAB to CR: at least TAB and not above CR, in bytes below 0x80.
      const std::uint64_t at_least_tab = low + kOnes * (0x80 - '\t');
      const std::uint64_t above_cr = low + kOnes * (0x7F - '\r');
      const std::uint64_t tab_to_cr = at_least_tab & ~above_cr & ~word & kHighBits;
      const std::uint64_t space = tab_to_cr | bytes_equal(word, ' ');
      const std::uint64_t nul_cr_lf = bytes_equal(word, '\0') | bytes_equal(word, '\r') | is_lf;
      const int shift = 8 * step;
      l |= gather_high_bits(is_lf) << shift;
      s |= gather_high_bits(space) << shift;
      e |= gather_high_bits(nul_cr_lf) << shift;
    }
    lf_mask = l;
    space_mask = s;
    nul_cr_lf_mask = e;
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
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(mask) + at / 8, sizeof word);
    return word >> (at % 8);
  }

  std::unique_ptr<std::uint64_t[]> lf_;
  std::unique_ptr<std::uint64_t[]> space_;
  std::unique_ptr<std::uint64_t[]> nul_cr_lf_;
  std::size_t words_ = 0;
};

#endif  // CHTCONV_TEXT_BYTE_MASKS_H_
