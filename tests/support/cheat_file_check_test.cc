#include "support/cheat_file_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fuzz target and the hostile-input tests trust this check, so it must
// see each way a cheat file can be wrong.
TEST(CheatFileCheckTest, FindsEveryFault) {
  const std::string first = "[0]\r\nName=A b\r\n0=Off\r\n1=On,C1, C2\r\n\r\n";
  const std::string second = "[1]\r\nName=\r\n0=Off\r\n1=On,C3\r\n\r\n";
  struct Case {
    std::string bytes;
    std::int64_t records;
    std::string fault;
  } cases[] = {
      {"", 0, ""},
      {first, 1, ""},
      {first + second, 2, ""},
      {second, 0, "record 0: wrong index"},
      {first + first, 1, "record 1: wrong index"},
      {"[00]\r\nName=\r\n0=Off\r\n1=On,C\r\n\r\n", 0, "record 0: wrong index"},
      {"[0]\nName=\r\n0=Off\r\n1=On,C\r\n\r\n", 0, "record 0: no [index] line"},
      {"[0]\r\nName=a\rb\r\n0=Off\r\n1=On,C\r\n\r\n", 0, "record 0: no Name line"},
      {"[0]\r\nName=a\r\n0=On\r\n1=On,C\r\n\r\n", 0, "record 0: no 0=Off line"},
      {"[0]\r\nName=a\r\n0=Off\r\n1=On,C\nD\r\n\r\n", 0, "record 0: no 1=On line"},
      {"[0]\r\nName=a\r\n0=Off\r\n1=On,\r\n\r\n", 0, "record 0: no code"},
      {"[0]\r\nName=a\r\n0=Off\r\n1=On,C\r\n", 0, "record 0: no empty line"},
      {first + "\r\n", 1, "record 1: wrong index"},
      {first.substr(0, first.size() - 1), 0, "record 0: no empty line"},
  };
  for (const Case& c : cases) {
    CheatFileShape shape = check_cheat_file(c.bytes);
    EXPECT_EQ(shape.fault, c.fault) << c.bytes;
    EXPECT_EQ(shape.records, c.records) << c.bytes;
  }
}

}  // namespace
