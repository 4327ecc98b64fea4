// The portable classifier: a machine word of bytes a step, with exact tests
// of every byte at once. The 32-bit programs run it on processors without
// SSE2, four bytes a step in their 32-bit registers.

#include <cstring>
#include <type_traits>

#include "text/group_classifiers.h"
#include "text/little_endian.h"

namespace group_classifiers {
namespace {

// The machine's word: 64-bit arithmetic on a 32-bit machine takes two
// registers and several instructions a step.
using Word = std::conditional_t<sizeof(std::size_t) < 8, std::uint32_t, std::uint64_t>;
constexpr std::size_t kBytes = sizeof(Word);

constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
constexpr Word kHighBits = kOnes * 0x80;

// Moves bit 8i to bit 8(kBytes - 1) + i: a 1 shifted left by 8(kBytes - 1) - 7i
// for each byte i, whose other products fall outside the top byte.
constexpr Word kGather = [] {
  Word gather = 0;
  for (std::size_t i = 0; i < kBytes; ++i) gather |= Word{1} << (8 * (kBytes - 1) - 7 * i);
  return gather;
}();

// The high bit of every byte of `word` that equals `value`, and no other.
Word bytes_equal(Word word, unsigned char value) {
  const Word x = word ^ (kOnes * value);
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The high bits of the word's bytes, one bit each, byte 0 lowest.
Word gather_high_bits(Word flags) {
  return static_cast<Word>((flags >> 7) * kGather) >> (8 * (kBytes - 1));
}

// A word of mask bits holds the bits of eight steps (a bit a byte); a
// group's masks are kParts such words.
constexpr std::size_t kStepsPerPart = 8;
constexpr std::size_t kParts = sizeof(std::uint64_t) / kBytes;

}  // namespace

void classify_by_words(const char* text, std::size_t groups, std::uint64_t* lf,
                       std::uint64_t* space, std::uint64_t* nul_cr_lf) {
  for (std::size_t group = 0; group < groups; ++group) {
    for (std::size_t part = 0; part < kParts; ++part, text += kStepsPerPart * kBytes) {
      Word l = 0, s = 0, e = 0;
      for (std::size_t step = 0; step < kStepsPerPart; ++step) {
        Word word;  // byte 0 lowest
        std::memcpy(&word, text + kBytes * step, sizeof word);
        const Word is_lf = bytes_equal(word, '\n');
        const Word low = word & ~kHighBits;
        // TAB to CR: at least TAB and not above CR, in bytes below 0x80.
        const Word at_least_tab = low + kOnes * (0x80 - '\t');
        const Word above_cr = low + kOnes * (0x7F - '\r');
        const Word tab_to_cr = at_least_tab & ~above_cr & ~word & kHighBits;
        const Word is_space = tab_to_cr | bytes_equal(word, ' ');
        const Word is_nul_cr_lf = bytes_equal(word, '\0') | bytes_equal(word, '\r') | is_lf;
        const std::size_t shift = kBytes * step;
        l |= static_cast<Word>(gather_high_bits(is_lf) << shift);
        s |= static_cast<Word>(gather_high_bits(is_space) << shift);
        e |= static_cast<Word>(gather_high_bits(is_nul_cr_lf) << shift);
      }
      // The part's bits go to their place in the words of the masks (the
      // machine is little-endian).
      const std::size_t at = part * sizeof(Word);
      std::memcpy(reinterpret_cast<unsigned char*>(lf + group) + at, &l, sizeof l);
      std::memcpy(reinterpret_cast<unsigned char*>(space + group) + at, &s, sizeof s);
      std::memcpy(reinterpret_cast<unsigned char*>(nul_cr_lf + group) + at, &e, sizeof e);
    }
  }
}

}  // namespace group_classifiers
