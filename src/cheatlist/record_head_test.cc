#include "cheatlist/record_head.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string head_of(std::uint64_t index) { return "[" + std::to_string(index) + "]\r\nName="; }

// Counting up in the digits must give what formatting the number gives,
// across every carry.
TEST(RecordHeadTest, CountsUpInDecimal) {
  RecordHead head;
  for (std::uint64_t n = 0; n <= 100100; ++n, ++head) {
    ASSERT_EQ(head.text(), head_of(n));
    ASSERT_EQ(head.size(), head.text().size());
  }
  // Past 2^31 and 2^32 too, where a 32-bit count would wrap, into the 20th
  // digit and up to the largest 64-bit count.
  for (std::uint64_t start :
       {std::uint64_t{999999999}, std::uint64_t{2147483647}, std::uint64_t{4294967295},
        std::uint64_t{999999999999999999}, std::uint64_t{9999999999999999999u}, UINT64_MAX - 1}) {
    RecordHead from(start);
    EXPECT_EQ(from.text(), head_of(start));
    ++from;
    EXPECT_EQ(from.text(), head_of(start + 1));
  }
}

// The copy starts with the head and its returned end is the head's end, for
// the shortest and the longest heads.
TEST(RecordHeadTest, CopiesTheHead) {
  for (std::uint64_t index : {std::uint64_t{0}, std::uint64_t{10}, UINT64_MAX}) {
    const RecordHead head(index);
    char copy[RecordHead::kCopySize];
    char* end = head.copy_to(copy);
    EXPECT_EQ(std::string(copy, static_cast<std::size_t>(end - copy)), head_of(index));
  }
}

}  // namespace
