#include "pat/usual_line_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "pat/reader_patterns.h"
#include "support/scan_oracle.h"

namespace {

// Scans `line` from a buffer where it is followed by `padding`, as lines
// are in the input's buffer, with the masks of its bytes and those after
// it. Fields the scan leaves alone read "old".
ScanResult scan_padded(const std::string& line, const std::string& padding) {
  const std::string buffer = line + padding;
  std::string_view fields[3] = {"old", "old", "old"};
  ScanResult result;
  result.filled = scan_usual_line(std::string_view(buffer.data(), line.size()),
                                  ByteMasks::classify_line(buffer.data()), fields);
  for (std::size_t i = 0; i < 3; ++i) result.fields[i] = fields[i];
  return result;
}

const std::string kPadding(ByteMasks::kGroup, ' ');

TEST(UsualLineScanTest, TakesTheUsualLine) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"FF0100:0005\t- Infinite lives", {"FF0100:0005", "-", "Infinite lives"}},
      {"A\tB C", {"A", "B", "C"}},
      {"A\tB \t\v\f\r C  ", {"A", "B", "C  "}},  // any white space before the name
      {"A\tB C\rD", {"A", "B", "C"}},             // the name ends at CR ...
      {std::string("A\tB C\0D", 7), {"A", "B", "C"}},  // ... and at NUL
      {"A\t\\_ x", {"A", "\\_", "x"}},            // marks are the reader's business
      {"\xff\x83\t\x5c\x7f n\x01\xe0", {"\xff\x83", "\x5c\x7f", "n\x01\xe0"}},
      {"A\t- " + std::string(53, 'n'), {"A", "-", std::string(53, 'n')}},  // 57 bytes
      {"A\t- " + std::string(29, 'n'), {"A", "-", std::string(29, 'n')}},  // 33 bytes
      {"A\x01\tB\x01 C", {"A\x01", "B\x01", "C"}},  // control bytes are not white space
  };
  for (const Case& c : cases) {
    ScanResult result = scan_padded(c.line, kPadding);
    EXPECT_EQ(result.filled, 3) << c.line;
    EXPECT_EQ(std::vector<std::string>(result.fields.begin(), result.fields.end()), c.fields);
  }
}

// Every line that is not of the usual shape goes to the full scan.
TEST(UsualLineScanTest, LeavesOtherLinesAlone) {
  for (const std::string& line : {
           std::string(""),
           std::string(" A\tB C"),             // white space first
           std::string("A B\tC D"),            // no TAB after the code
           std::string("A\t B C"),             // white space after the TAB
           std::string("A\tB"),                // no name
           std::string("A\tB   "),
           std::string("A\tB\0 C", 6),         // NUL after the marker
           std::string("A\tB \0C", 6),         // NUL for a name
           std::string("A\t- " + std::string(54, 'n')),  // longer than 57 bytes
           std::string(63, 'A') + "\t",       // 64 bytes, nothing after the TAB
       }) {
    ScanResult result = scan_padded(line, kPadding);
    EXPECT_EQ(result.filled, 0) << line;
    EXPECT_EQ(result.fields, (std::array<std::string, 3>{"old", "old", "old"})) << line;
  }
}

// Lines near the usual shape, with every kind of white space, control
// bytes, NUL and lengths around each sixteen-byte step.
std::string near_usual_line(std::mt19937& random) {
  auto pick = [&](const std::vector<std::string>& options) {
    return options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)];
  };
  const std::string nul(1, '\0');
  std::string name;
  for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, 50)(random); n > 0; --n) {
    name += pick({"n", "n", "n", "n", "n", "n", " ", "\t", "\r", "\x01", "\xe0", nul});
  }
  // Each part is mostly as usual, so that many lines reach the fast path.
  return pick({"", "", "", "", "", " ", "\t"}) +
         pick({"FF0100:0005", "FF0100:0005", "AB", "", "\x01", "A" + nul + "B"}) +
         pick({"\t", "\t", "\t", "\t", "\t", " ", "\t\t", "\v", ""}) +
         pick({"-", "-", "-", "\\_", "|\\", "", "x\x01y"}) +
         pick({" ", " ", " ", "  ", "\t", "\r", "\f", "", nul}) + name;
}

// Where the fast paths answer, they answer as sscanf does; whatever follows
// the line does not matter.
TEST(UsualLineScanTest, AgreesWithSscanfWhereItAnswers) {
  std::mt19937 random(1212);
  std::uniform_int_distribution<int> byte(0, 255);
  int answered = 0;
  int answered_group_line = 0;
  for (int i = 0; i < 30000; ++i) {
    const std::string line = near_usual_line(random);
    std::string padding(ByteMasks::kGroup, ' ');
    for (char& c : padding) c = static_cast<char>(byte(random));
    // sscanf leaves its own sentinel in fields it does not fill; here all
    // fields are filled, so they compare as they are.
    ScanResult ours = scan_padded(line, padding);
    if (ours.filled != 0) {
      ++answered;
      ASSERT_EQ(ours, scan_with_sscanf(reader_patterns::kSingleLineText, line))
          << "line \"" << line << "\"";
    }
    const std::string buffer = line + padding;
    std::string_view fields[2];
    if (scan_code_and_rest(std::string_view(buffer.data(), line.size()),
                           ByteMasks::classify_line(buffer.data()), fields) != 0) {
      ++answered_group_line;
      ScanResult theirs = scan_with_sscanf(reader_patterns::kGroupLineText, line);
      ASSERT_EQ(theirs.filled, 2) << "line \"" << line << "\"";
      ASSERT_EQ(fields[0], theirs.fields[0]) << "line \"" << line << "\"";
      ASSERT_EQ(fields[1], theirs.fields[1]) << "line \"" << line << "\"";
    }
  }
  // The lines must reach the fast paths, or nothing was checked.
  EXPECT_GT(answered, 3000);
  EXPECT_GT(answered_group_line, 3000);
}

// A line is blank, from its masks, exactly where no pattern can take a
// field from it: sscanf fills nothing with "%s".
TEST(UsualLineScanTest, FindsBlankLinesAsSscanfDoes) {
  std::mt19937 random(77);
  const std::string nul(1, '\0');
  const std::vector<std::string> pieces = {" ",   " ", "\t", "\r",   "\v",
                                           "\f",  "\n", nul, "x", "\x01", "\xa0"};
  int blank = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 80)(random);
    // Mostly white space, so that many lines are blank, some only up to a NUL.
    std::uniform_int_distribution<std::size_t> piece(0, i % 2 == 0 ? 5 : pieces.size() - 1);
    while (line.size() < length) line += pieces[piece(random)];
    const std::string buffer = line + std::string(ByteMasks::kGroup, 'x');
    const bool ours = is_blank(std::string_view(buffer.data(), line.size()),
                               ByteMasks::classify_line(buffer.data()));
    const bool theirs = scan_with_sscanf(reader_patterns::kFirstScanText, line).filled == 0;
    ASSERT_EQ(ours, theirs) << "line \"" << line << "\"";
    blank += ours;
  }
  EXPECT_GT(blank, 3000);
}

}  // namespace
