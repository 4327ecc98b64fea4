// The reader's scans of a line (ScanPattern, pat/pat_reader.h) against
// the C library's sscanf, with every pattern of the reader.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pat/pat_reader.h"
#include "support/scan_oracle.h"

namespace {

// The bytes that follow a line in its buffer: ones that would end or
// extend its fields, had a scan looked past the line's end.
const std::string kAfterLine = std::string(32, '\t') + std::string(32, 'x');

struct ScanCase {
  const char* pattern;
  std::string line;
  int filled;
  std::vector<std::string> fields;  // after the scan; each starts as "old"
};

TEST(ScanPatternTest, FillsFieldsLikeScanf) {
  const ScanCase cases[] = {
      {"%s\t%s %[^\r\n]",
       "FF0100:0005\t- Infinite lives",
       3,
       {"FF0100:0005", "-", "Infinite lives"}},
      {"%s\t%s %[^\r\n]",
       "  FF0100:0005  -   Infinite lives  \r",
       3,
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
      // Control bytes and bytes above 0x7F are not white space.
      {"%s\t%s %[^\r\n]", "\xff\x83\t\x5c\x7f n\x01\xe0", 3, {"\xff\x83", "\x5c\x7f", "n\x01\xe0"}},
      {"%s\t%s %[^\r\n]", "A\x01\tB\x01 C", 3, {"A\x01", "B\x01", "C"}},
      {"%s\t%[^\r\n]", std::string(63, 'A') + "\t", 1, {std::string(63, 'A'), "old"}},
      // What follows the set in the pattern is scanned after it.
      {"%[^\r\n]\n/%s", "ab\r/cd", 2, {"ab", "cd"}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " on \"" << c.line << "\"");
    std::vector<std::string_view> fields(c.fields.size(), "old");
    int filled = ScanPattern(c.pattern).scan(c.line, fields).filled;
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields);
    // The same where bytes follow the line in its buffer.
    ScanResult in_buffer = scan_with_reader(c.pattern, c.line, kAfterLine);
    EXPECT_EQ(in_buffer.filled, c.filled);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      if (c.fields[i] != "old") {
        EXPECT_EQ(in_buffer.fields[i], c.fields[i]);
      }
    }
    // And the C library's scan gives the same.
    EXPECT_EQ(in_buffer, scan_with_sscanf(c.pattern, c.line));
  }
}

// Where a scan stops tells why: the step of the pattern that failed, or
// the step count where all went through, and the byte it was at.
TEST(ScanPatternTest, TellsWhereItStopped) {
  using Step = ScanPattern::Step;
  const struct {
    const char* pattern;
    std::string line;
    int filled;
    unsigned stop_step;
    std::size_t stop_at;
    std::optional<Step> stopped_at;  // the step's kind, where it failed
  } cases[] = {
      {"%s\t%s %[^\r\n]", "A1\t- Name", 3, 4, 9, std::nullopt},
      {"%s\t%s %[^\r\n]", "A1\t-  ", 2, 3, 6, Step::kNotCrLf},
      {"%s\t%s %[^\r\n]", "A1", 1, 1, 2, Step::kToken},
      {"%s\t%s %[^\r\n]", "", 0, 0, 0, Step::kToken},
      // A NUL byte ends the line where it stands.
      {"%s\t%s %[^\r\n]", std::string("A1\t\0x", 5), 1, 1, 3, Step::kToken},
      {"%s\t/ %s %[^\r\n]", "C2\t- Level", 1, 2, 3, Step::kLiteral},
      {"%s\t/ %s %[^\r\n]", "C2\t/", 1, 3, 4, Step::kToken},
      {"%s\t| | %s %[^\r\n]", "C4\t|x y", 1, 4, 4, Step::kLiteral},
      {"%s\t| |-%s %[^\r\n]", "C2\t| |-", 1, 6, 7, Step::kToken},
      {"%s\t%[^\r\n]", "C1\t|/", 2, 3, 5, std::nullopt},
      // The byte after the set is a step of its own.
      {"%[^\r\n]X", "ab", 1, 1, 2, Step::kLiteral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " on \"" << c.line << "\"");
    const ScanPattern pattern(c.pattern);
    std::string_view fields[3];
    const ScanOutcome outcome = pattern.scan(c.line, fields);
    EXPECT_EQ(outcome.filled, c.filled);
    EXPECT_EQ(outcome.stop_step, c.stop_step);
    EXPECT_EQ(outcome.stop_at, c.stop_at);
    if (c.stopped_at) {
      ASSERT_LT(outcome.stop_step, pattern.step_count());
      EXPECT_EQ(pattern.step(outcome.stop_step), *c.stopped_at);
    } else {
      EXPECT_EQ(outcome.stop_step, pattern.step_count());
    }
  }
}

TEST(ScanPatternTest, RefusesConversionsItDoesNotKnow) {
  for (const char* pattern : {"%d", "%", "%[^\r\n", "%5s", "%c", "%[^\n]"}) {
    EXPECT_THROW(ScanPattern{pattern}, std::invalid_argument) << pattern;
  }
}

TEST(ScanPatternTest, FieldsHaveNoLengthLimit) {
  std::string code(100000, 'C');
  std::string name(100000, 'n');
  std::string line = code + "\t- " + name;
  std::string_view fields[3];
  EXPECT_EQ(ScanPattern("%s\t%s %[^\r\n]").scan(line, fields).filled, 3);
  EXPECT_EQ(fields[0], code);
  EXPECT_EQ(fields[2], name);
}

// Lines built from the pieces that matter to the patterns: every kind of
// white space, the tree marks, NUL, bytes above 0x7F and long tokens.
std::string random_line(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "FF0100:0005",
      "AB",
      "-",
      "x",
      "/",
      "|",
      "\\",
      "_",
      "\\_",
      "|\\",
      "| |-",
      "| |_",
      "| |",
      "|/",
      "||",
      " ",
      " ",
      "\t",
      "\t",
      "\r",
      "\n",
      "\v",
      "\f",
      std::string(1, '\0'),
      "\xff",
      "\x83\x5c",
      "NOTA-CODE",
      "Infinite lives",
      std::string(300, 'L'),
  };
  std::uniform_int_distribution<std::size_t> count(0, 9);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string line;
  for (std::size_t n = count(random); n > 0; --n) line += pieces[pick(random)];
  return line;
}

// Lines of the usual shapes, with every kind of white space, control
// bytes and NUL.
std::string near_usual_line(std::mt19937& random) {
  auto pick = [&](const std::vector<std::string>& options) {
    return options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)];
  };
  const std::string nul(1, '\0');
  std::string name;
  for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, 50)(random); n > 0; --n) {
    name += pick({"n", "n", "n", "n", "n", "n", " ", "\t", "\r", "\x01", "\xe0", nul});
  }
  return pick({"", "", "", "", "", " ", "\t"}) +
         pick({"FF0100:0005", "FF0100:0005", "AB", "", "\x01", "A" + nul + "B"}) +
         pick({"\t", "\t", "\t", "\t", "\t", " ", "\t\t", "\v", ""}) +
         pick({"-", "-", "/ -", "\\_", "|\\", "| |-", "| |_", "| | y", "|/", "", "x\x01y"}) +
         pick({" ", " ", " ", "  ", "\t", "\r", "\f", "", nul}) + name;
}

// Every scan agrees with sscanf, whatever bytes follow the line.
TEST(ScanPatternTest, AgreesWithSscanfOnGeneratedLines) {
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const ScanPattern* reader_pattern : reader_patterns()) {
    const std::string pattern(reader_pattern->text());
    for (int i = 0; i < 40000; ++i) {
      std::string line = i % 2 == 0 ? random_line(random) : near_usual_line(random);
      std::string after(16, ' ');
      for (char& c : after) c = static_cast<char>(byte(random));
      SCOPED_TRACE(testing::Message() << "pattern \"" << pattern << "\" line \"" << line << "\"");
      ASSERT_EQ(scan_with_reader(pattern.c_str(), line, after),
                scan_with_sscanf(pattern.c_str(), line));
    }
  }
}

// The reader passes over blank lines, those with nothing but white space
// before their end or their first NUL, by the scan of each line: every
// pattern it scans with fills no field from exactly those lines.
TEST(ScanPatternTest, EveryReaderPatternFillsNothingFromExactlyTheBlankLines) {
  std::mt19937 random(77);
  const std::string nul(1, '\0');
  const std::vector<std::string> pieces = {" ",  " ", "\t", "\r",   "\v",  "\f",
                                           "\n", nul, "x",  "\x01", "\xa0"};
  int blank = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 80)(random);
    // Mostly white space, so that many lines are blank, some only up to a NUL.
    std::uniform_int_distribution<std::size_t> piece(0, i % 2 == 0 ? 5 : pieces.size() - 1);
    while (line.size() < length) line += pieces[piece(random)];
    const std::size_t content = line.find_first_not_of(" \t\n\v\f\r");
    const bool is_blank = content == std::string::npos || line[content] == '\0';
    for (const ScanPattern* pattern : reader_patterns()) {
      std::string_view fields[3];
      ASSERT_EQ(pattern->scan(line, fields).filled == 0, is_blank)
          << "pattern \"" << pattern->text() << "\" line \"" << line << "\"";
    }
    blank += is_blank;
  }
  EXPECT_GT(blank, 3000);
}

TEST(ScanPatternTest, StopsWhenEveryFieldIsFilled) {
  std::string_view fields[1];
  EXPECT_EQ(ScanPattern("%s\t%s %[^\r\n]").scan("A1\t- Name", fields).filled, 1);
  EXPECT_EQ(fields[0], "A1");
}

}  // namespace
