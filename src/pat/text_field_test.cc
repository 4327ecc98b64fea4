#include "pat/text_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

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

// A field points into the line it was scanned from until keep(), which
// copies its value, so that the line's bytes may change or go; a field it
// already owns, or an empty one, keeps its value through keep() too.
TEST(TextFieldTest, KeepsItsValueOnceTheLineGoes) {
  auto line = std::make_unique<std::string>("FF0100:0005\t- Infinite lives");
  TextField code;
  TextField name;
  TextField empty;
  code.set(std::string_view(*line).substr(0, 11));
  name.set(std::string_view(*line).substr(14));
  empty.set(std::string_view(*line).substr(0, 0));
  EXPECT_EQ(code.view().data(), line->data());  // in place until kept
  for (TextField* field : {&code, &name, &empty}) field->keep();
  line->assign(line->size(), '#');
  line.reset();
  EXPECT_EQ(code.view(), "FF0100:0005");
  EXPECT_EQ(name.view(), "Infinite lives");
  EXPECT_EQ(empty.view(), "");
  // Kept again, or appended to, an owned value stays what it was.
  code.keep();
  code.append({", ", "FF0102:0009"});
  EXPECT_EQ(code.view(), "FF0100:0005, FF0102:0009");
  // A value set after keep() points into its new line again.
  const std::string next = "FF0200:0001\t\\_ Level select";
  code.set(std::string_view(next).substr(0, 11));
  EXPECT_EQ(code.view().data(), next.data());
  code.keep();
  EXPECT_NE(code.view().data(), next.data());
  EXPECT_EQ(code.view(), "FF0200:0001");
}

}  // namespace
