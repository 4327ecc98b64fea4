#include "pat/scan_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "pat/reader_patterns.h"
#include "support/scan_oracle.h"

namespace {

struct ScanCase {
  const char* pattern;
  std::string line;
  int filled;
  std::vector<std::string> fields;  // after the scan; each starts as "old"
};

TEST(ScanPatternTest, FillsFieldsLikeScanf) {
  const ScanCase cases[] = {
      {"%s\t%s %[^\r\n]", "FF0100:0005\t- Infinite lives", 3,
       {"FF0100:0005", "-", "Infinite lives"}},
      {"%s\t%s %[^\r\n]", "  FF0100:0005  -   Infinite lives  \r", 3,
       {"FF0100:0005", "-", "Infinite lives  "}},
      // The scan stops at the first failure; later fields keep their values.
      {"%s\t%s %[^\r\n]", "ABCD-EFGH\tonlyone", 2, {"ABCD-EFGH", "onlyone", "old"}},
      {"%s\t%s", "", 0, {"old", "old"}},
      {"%s\t%s", " \t\v\f\r\n", 0, {"old", "old"}},
      // A NUL byte ends the line.
      {"%s\t%s", std::string("AB\0CD", 5), 1, {"AB", "old"}},
      {"%s\t%s %[^\r\n]", std::string("AB - x\0y", 8), 3, {"AB", "-", "x"}},
      // Literals must match exactly; white space in the pattern may match none.
      {"%s\t/ %s %[^\r\n]", "C2\t/ - Level select", 3, {"C2", "-", "Level select"}},
      {"%s\t/ %s %[^\r\n]", "C2 /-\tx", 3, {"C2", "-", "x"}},
      {"%s\t/ %s %[^\r\n]", "C2 -/ x", 1, {"C2", "old", "old"}},
      {"%s\t| | %s %[^\r\n]", "C4\t||y Bomb", 3, {"C4", "y", "Bomb"}},
      {"%s\t| |-%s %[^\r\n]", "C2\t| | - x", 1, {"C2", "old", "old"}},
      // The set stops at CR and keeps the blanks before it.
      {"%s\t%[^\r\n]", "C1\t|/\rx", 2, {"C1", "|/"}},
      {"%s\t%[^\r\n]", "C1\t|/ \r", 2, {"C1", "|/ "}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " on \"" << c.line << "\"");
    std::vector<std::string_view> fields(c.fields.size(), "old");
    int filled = ScanPattern(c.pattern).scan(c.line, fields);
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields);
  }
}

TEST(ScanPatternTest, FieldsHaveNoLengthLimit) {
  std::string code(100000, 'C');
  std::string name(100000, 'n');
  std::string line = code + "\t- " + name;
  std::string_view fields[3];
  EXPECT_EQ(ScanPattern("%s\t%s %[^\r\n]").scan(line, fields), 3);
  EXPECT_EQ(fields[0], code);
  EXPECT_EQ(fields[2], name);
}

TEST(ScanPatternTest, RefusesDirectivesItDoesNotKnow) {
  for (const char* pattern : {"%d", "%", "%[^\r\n", "%5s", "%c"}) {
    EXPECT_THROW(ScanPattern{pattern}, std::invalid_argument) << pattern;
  }
}

TEST(ScanPatternTest, IsBlankStopsAtNul) {
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\v\f\r"));
  EXPECT_TRUE(is_blank(std::string(" \0 code", 7)));
  EXPECT_FALSE(is_blank(" x"));
  EXPECT_FALSE(is_blank("\x1b"));
}

// Lines built from the pieces that matter to the patterns: every kind of
// white space, the tree marks, NUL, bytes above 0x7F and long tokens.
std::string random_line(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "FF0100:0005", "AB", "-", "x", "/", "|", "\\", "_", "\\_", "|\\", "| |-", "| |_", "| |",
      "|/", "||", " ", " ", "\t", "\t", "\r", "\n", "\v", "\f", std::string(1, '\0'), "\xff",
      "\x83\x5c", "NOTA-CODE", "Infinite lives", std::string(300, 'L'),
  };
  std::uniform_int_distribution<std::size_t> count(0, 9);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string line;
  for (std::size_t n = count(random); n > 0; --n) line += pieces[pick(random)];
  return line;
}

TEST(ScanPatternTest, AgreesWithSscanfOnGeneratedLines) {
  std::mt19937 random(20261212);
  for (const auto& pattern : reader_patterns::kAll) {
    for (int i = 0; i < 20000; ++i) {
      std::string line = random_line(random);
      SCOPED_TRACE(testing::Message() << "pattern \"" << pattern.text << "\" line \"" << line << "\"");
      ScanResult expected = scan_with_sscanf(pattern.text, line);
      ASSERT_EQ(scan_with_pattern(pattern.text, line), expected);
      ASSERT_EQ(scan_with_fixed_pattern(pattern.scan, line), expected);
    }
  }
}

TEST(ScanPatternTest, StopsWhenEveryFieldIsFilled) {
  std::string_view fields[1];
  EXPECT_EQ(reader_patterns::kSingleLine.scan("A1\t- Name", fields), 1);
  EXPECT_EQ(fields[0], "A1");
  EXPECT_EQ(ScanPattern::scan_fixed<reader_patterns::kSingleLine>("A1\t- Name", fields), 1);
}

}  // namespace
