#include "cheatlist/record_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counting up in the digits must give what formatting the number gives,
// across every carry.
TEST(RecordIndexTest, CountsUpInDecimal) {
  RecordIndex index;
  for (std::int64_t n = 0; n <= 100100; ++n, ++index) {
    ASSERT_EQ(index.digits(), std::to_string(n));
  }
  // Past 2^31 and 2^32 too, where a 32-bit count would wrap.
  for (std::int64_t start : {std::int64_t{999999999}, std::int64_t{2147483647},
                             std::int64_t{4294967295}, std::int64_t{999999999999999999},
                             INT64_MAX - 1}) {
    RecordIndex from(start);
    EXPECT_EQ(from.digits(), std::to_string(start));
    ++from;
    EXPECT_EQ(from.digits(), std::to_string(start + 1));
  }
}

}  // namespace
