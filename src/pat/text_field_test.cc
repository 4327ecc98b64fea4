#include "pat/text_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFieldTest, HoldsTextOfAnyLength) {
  TextField field;
  EXPECT_EQ(field.view(), "");
  const std::string long_text(100000, 'x');
  field.set("short");
  field.append({long_text});
  EXPECT_EQ(field.view(), "short" + long_text);
  field.set("again");
  EXPECT_EQ(field.view(), "again");
  field.append({", ", ""});
  EXPECT_EQ(field.view(), "again, ");
  field.append({"", "x", ", ", "yz"});
  EXPECT_EQ(field.view(), "again, x, yz");
  EXPECT_TRUE(field == "again, x, yz");
  EXPECT_TRUE(field.starts_with("aga"));
}

}  // namespace
