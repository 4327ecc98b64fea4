#include "text/byte_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

struct GroupMasks {
  std::uint64_t lf = 0, space = 0, nul_cr_lf = 0;
  bool operator==(const GroupMasks&) const = default;
};

// One byte at a time, as the masks are defined.
GroupMasks classify_byte_by_byte(const char* bytes) {
  GroupMasks masks;
  for (std::size_t i = 0; i < ByteMasks::kGroup; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '\n') masks.lf |= bit;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      masks.space |= bit;
    }
    if (c == '\0' || c == '\r' || c == '\n') masks.nul_cr_lf |= bit;
  }
  return masks;
}

// Every byte value in every position, for the SSE2 path (where built) and
// the word-at-a-time path of the builds without it.
TEST(ByteMasksTest, ClassifiesEveryByteInEveryPosition) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(ByteMasks::kGroup, '\0');
  for (int round = 0; round < 2000; ++round) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Each value in each position somewhere in the first rounds.
      const int value = round < 256 ? (round + static_cast<int>(i)) % 256 : byte(random);
      bytes[i] = static_cast<char>(value);
    }
    const GroupMasks expected = classify_byte_by_byte(bytes.data());
    GroupMasks by_words;
    ByteMasks::classify_group_by_words(bytes.data(), by_words.lf, by_words.space,
                                       by_words.nul_cr_lf);
    ASSERT_EQ(by_words, expected) << "round " << round;
#if defined(__SSE2__)
    GroupMasks sse2;
    ByteMasks::classify_group_sse2(bytes.data(), sse2.lf, sse2.space, sse2.nul_cr_lf);
    ASSERT_EQ(sse2, expected) << "round " << round;
#endif
  }
}

// Line feeds are found from any position, across groups, and never at or
// past the end of the classified bytes, whatever follows them.
TEST(ByteMasksTest, FindsLineFeedsBeforeTheEnd) {
  std::mt19937 random(9);
  for (int round = 0; round < 300; ++round) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 400)(random);
    std::string text(size + ByteMasks::kGroup, '\n');  // line feeds past the end
    for (std::size_t i = 0; i < size; ++i) text[i] = random() % 23 == 0 ? '\n' : 'a';
    ByteMasks masks;
    masks.reserve(size);
    // Classified in two parts, as a block that arrives in two reads.
    const std::size_t split = std::uniform_int_distribution<std::size_t>(0, size)(random);
    masks.classify(text.data(), 0, split);
    masks.classify(text.data(), split / ByteMasks::kGroup * ByteMasks::kGroup, size);
    for (std::size_t from = 0; from < size; ++from) {
      const std::size_t expected = std::min(text.find('\n', from), size);
      ASSERT_EQ(masks.find_line_feed(from, size), expected) << "size " << size << " from " << from;
    }
  }
}

}  // namespace
