// The portable classifier: eight bytes a step in a 64-bit word, with exact
// tests of every byte at once. The 32-bit programs run it on processors
// without SSE2.

#include <cstring>

#include "text/group_classifiers.h"
#include "text/little_endian.h"

namespace group_classifiers {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of every byte of `word` that equals `value`, and no other.
std::uint64_t bytes_equal(std::uint64_t word, unsigned char value) {
  const std::uint64_t x = word ^ (kOnes * value);
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The high bits of the eight bytes, as eight bits, byte 0 lowest.
std::uint64_t gather_high_bits(std::uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080) >> 56;
}

}  // namespace

void classify_by_words(const char* text, std::size_t groups, std::uint64_t* lf,
                       std::uint64_t* space, std::uint64_t* nul_cr_lf) {
  for (std::size_t group = 0; group < groups; ++group, text += kGroupSize) {
    std::uint64_t l = 0, s = 0, e = 0;
    for (int step = 0; step < 8; ++step) {
      std::uint64_t word;  // byte 0 lowest
      std::memcpy(&word, text + 8 * step, sizeof word);
      const std::uint64_t is_lf = bytes_equal(word, '\n');
      const std::uint64_t low = word & ~kHighBits;
      // TAB to CR: at least TAB and not above CR, in bytes below 0x80.
      const std::uint64_t at_least_tab = low + kOnes * (0x80 - '\t');
      const std::uint64_t above_cr = low + kOnes * (0x7F - '\r');
      const std::uint64_t tab_to_cr = at_least_tab & ~above_cr & ~word & kHighBits;
      const std::uint64_t is_space = tab_to_cr | bytes_equal(word, ' ');
      const std::uint64_t is_nul_cr_lf = bytes_equal(word, '\0') | bytes_equal(word, '\r') | is_lf;
      const int shift = 8 * step;
      l |= gather_high_bits(is_lf) << shift;
      s |= gather_high_bits(is_space) << shift;
      e |= gather_high_bits(is_nul_cr_lf) << shift;
    }
    lf[group] = l;
    space[group] = s;
    nul_cr_lf[group] = e;
  }
}

}  // namespace group_classifiers
