#ifndef CHTCONV_TEXT_BYTE_MASKS_H_
#define CHTCONV_TEXT_BYTE_MASKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/group_classifiers.h"
#include "text/little_endian.h"
#include "text/low_zero_bits.h"

// The classes of bytes that finding lines and scanning fields ask about,
// as bit masks with one bit a byte: bit i of a mask stands for byte i of
// the text. A block of input is classified once, in one pass, by the
// classifier group_classifiers::chosen() gives for the processor, and every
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
  static constexpr std::size_t kGroup = group_classifiers::kGroupSize;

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
    if (from >= end) return;
    const std::size_t word = from / kGroup;
    classify_(text + from, (end - from + kGroup - 1) / kGroup, lf_.get() + word,
              space_.get() + word, nul_cr_lf_.get() + word);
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
    return word * kGroup + low_zero_bits(bits);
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
    group_classifiers::chosen()(bytes, 1, &lf, &space, &nul_cr_lf);
    return {space, nul_cr_lf};
  }

 private:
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
  group_classifiers::Classify classify_ = group_classifiers::chosen();
};

#endif  // CHTCONV_TEXT_BYTE_MASKS_H_
