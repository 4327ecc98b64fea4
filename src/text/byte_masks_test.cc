#include "text/byte_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "text/group_classifiers.h"
#include "text/low_zero_bits.h"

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

// Every classifier the processor runs, on every byte value in every
// position, and on runs of groups as a block is classified.
TEST(ByteMasksTest, EveryClassifierClassifiesEveryByteInEveryPosition) {
  constexpr std::size_t kGroups = 5;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(kGroups * ByteMasks::kGroup, '\0');
  for (int round = 0; round < 2000; ++round) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Each value in each position somewhere in the first rounds.
      const int value = round < 256 ? (round + static_cast<int>(i)) % 256 : byte(random);
      bytes[i] = static_cast<char>(value);
    }
    for (const group_classifiers::Classifier& classifier : group_classifiers::available()) {
      GroupMasks masks[kGroups];
      std::uint64_t lf[kGroups], space[kGroups], nul_cr_lf[kGroups];
      classifier.classify(bytes.data(), kGroups, lf, space, nul_cr_lf);
      for (std::size_t group = 0; group < kGroups; ++group) {
        masks[group] = {lf[group], space[group], nul_cr_lf[group]};
        ASSERT_EQ(masks[group], classify_byte_by_byte(bytes.data() + group * ByteMasks::kGroup))
            << classifier.name << ", round " << round << ", group " << group;
      }
    }
  }
}

// The program runs the last classifier this processor runs. A run under an
// emulator says, in CHTCONV_TEST_CLASSIFIER, which one its processor model
// must get, so that a run meant for a path does not test another.
TEST(ByteMasksTest, RunsTheClassifierTheProcessorCallsFor) {
  const auto available = group_classifiers::available();
  ASSERT_FALSE(available.empty());
  EXPECT_STREQ(available.front().name, "by words");
  EXPECT_EQ(group_classifiers::chosen(), available.back().classify);
  const char* expected = std::getenv("CHTCONV_TEST_CLASSIFIER");
  if (expected == nullptr) GTEST_SKIP() << "CHTCONV_TEST_CLASSIFIER not set";
  EXPECT_STREQ(available.back().name, expected);
}

// The count of low zero bits, which the 32-bit builds make of two counts
// of 32 bits, for the lowest set bit in every position under any bits above.
TEST(ByteMasksTest, CountsLowZeroBitsInEitherHalf) {
  for (std::size_t bit = 0; bit < 64; ++bit) {
    for (std::uint64_t above : {std::uint64_t{0}, ~std::uint64_t{0}, std::uint64_t{1} << 63}) {
      const std::uint64_t word = (above << bit) | (std::uint64_t{1} << bit);
      ASSERT_EQ(low_zero_bits(word), bit) << std::hex << word;
    }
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
