#include "pat/list_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "converter.h"
#include "text/byte_stream.h"

namespace {

// A finding as a reader of it sees it: where, what, and the line shown.
struct Seen {
  std::uint64_t line;
  std::string message;
  std::string text;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.line << ": " << s.message << " [" << s.text << "]";
}

struct CheckCase {
  const char* what;
  std::string input;
  std::uint64_t cheats;
  std::vector<Seen> findings;
};

const char kOnlyCode[] =
    "cheat has no name of its own: the line holds only a code, and the cheat takes the name "
    "before it";

std::string named(const char* mark) {
  return std::string("cheat is named \"") + mark + "\", a tree mark";
}

// Each list is checked in memory with input blocks so small that its lines
// move while a pair or group is read, and with the program's.
TEST(ListCheckTest, ReportsEachFindingWithItsLine) {
  using std::string_literals::operator""s;
  const CheckCase cases[] = {
      {"a list read as meant",
       "NOTA-CODE\t- Player\nA1\t- One\n\nC1\t\\_ Pair\nC2\t/ - Pair\nG1\t|\\ W\n"
       "G2\t| |- x Laser\nG3\t| |_\nG4\t| | y Bomb\nG5\t|/\nB2\tword\n",
       4,
       {}},
      {"a byte-order mark",
       "\xEF\xBB\xBFNOTA-CODE\t- Header\nA1\t- One\n",
       1,
       {{1, "byte-order mark (EF BB BF) passed over: the list starts after it",
         "NOTA-CODE\t- Header"}}},
      {"a byte-order mark alone",
       "\xEF\xBB\xBF",
       0,
       {{1, "byte-order mark (EF BB BF) passed over: the list starts after it", ""}}},
      {"a zero byte, in a cheat's line and in a blank one",
       "A1\t- On\0e junk\n \0x\nB2\t- Two\n"s,
       2,
       {{1, "zero byte at column 8: the rest of the line was not read", "A1\t- On\0e junk"s},
        {2, "zero byte at column 2: the rest of the line was not read", " \0x"s}}},
      {"a line of a code alone", "A1\t- First\n\nB2\n", 2, {{3, kOnlyCode, "B2"}}},
      {"a code alone that a held opener mark makes a pair",
       "NOTA-CODE\t\\_\nC1\nC2\t/ - Pair\n",
       1,
       {{2, kOnlyCode, "C1"}}},
      {"a pair whose closer gives only a marker",
       "C1\t\\_ Level\nC2\t/ Level\n",
       1,
       {{1, named("\\_"), "C1\t\\_ Level"}}},
      {"a group without a name",
       "C1\t|\\ Name\nC2\t| x\nC3\t|/\n",
       1,
       {{1, named("|\\"), "C1\t|\\ Name"}}},
      {"a pair's second line without \"/\", and one of a code alone",
       "C1\t\\_ Level select\nC2\t- Level select\nD1\t\\_ P\n\nD2\nE1\t- E\n",
       3,
       {{2, "line has no \"/\" mark, but the pair opened on line 1 took its code all the same",
         "C2\t- Level select"},
        {1, named("\\_"), "C1\t\\_ Level select"},
        {5, "line has no \"/\" mark, but the pair opened on line 3 took its code all the same",
         "D2"},
        {3, named("\\_"), "D1\t\\_ P"}}},
      {"a pair opener on the last line",
       "A1\t- One\nC1\t\\_ Pair\n\n",
       2,
       {{2, "pair opened here has no second line: the list ends first", "C1\t\\_ Pair"},
        {2, named("\\_"), "C1\t\\_ Pair"}}},
      {"\"|/\" with white space or text after it",
       "C1\t|\\\nC2\t| |- x A\nC3\t|/ \nC4\t|/ end\nC5\t|/\nD1\t- D\n",
       2,
       {{3, "\"|/\" with white space after it does not close the group: the group goes on",
         "C3\t|/ "},
        {4, "\"|/\" with text after it does not close the group: the group goes on",
         "C4\t|/ end"}}},
      {"\"| |_\" with white space after it",
       "C1\t|\\\nC2\t| |_\t\nC3\t| | y Bomb\nC4\t|/\n",
       1,
       {{2,
         "\"| |_\" with white space after it is not a branch mark: the next line is not its "
         "branch line",
         "C2\t| |_\t"},
        {1, named("|\\"), "C1\t|\\"}}},
      {"a group that the end of the list closed",
       "AB01\t|\\ x Weapons\nAB02\t| |- x Laser\nFF01\t- Infinite lives\n\nFF02\t- Max health\n",
       1,
       {{1,
         "group opened here is closed by the end of the list, not by a \"|/\" line: it took the "
         "codes of 3 more lines",
         "AB01\t|\\ x Weapons"}}},
      {"a group opener on the last line",
       "A1\t- One\nC1\t|\\ G",
       2,
       {{2,
         "group opened here is closed by the end of the list, not by a \"|/\" line: it took the "
         "codes of no more lines",
         "C1\t|\\ G"},
        {2, named("|\\"), "C1\t|\\ G"}}},
      {"a group that the end closed after a branch mark",
       "C1\t|\\\nC2\t| |_\n",
       1,
       {{1,
         "group opened here is closed by the end of the list, not by a \"|/\" line: it took the "
         "codes of 1 more line",
         "C1\t|\\"},
        {1, named("|\\"), "C1\t|\\"}}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t block_size : {std::size_t{1}, std::size_t{7}, TextInput::kBlockSize}) {
      SCOPED_TRACE(testing::Message() << "block " << block_size);
      MemorySource source(c.input);
      std::vector<Seen> seen;
      const ListCheck result = check_list(
          source,
          [&](const Finding& f) {
            seen.push_back({f.line, describe(f), std::string(f.text)});
          },
          block_size);
      EXPECT_EQ(result.failure, TextInput::Failure::kNone);
      EXPECT_EQ(result.cheats, c.cheats);
      EXPECT_EQ(result.findings, seen.size());
      EXPECT_EQ(seen, c.findings);
    }
  }
}

// The line a finding carries is cut to a length that shows it, never inside
// a UTF-8 character.
TEST(ListCheckTest, ShowsALongLineCut) {
  // "A1", a TAB, then a name: the 100th byte starts a two-byte character
  // in the second line.
  const std::string plain = "A1\t" + std::string(kShownTextSize, 'n');
  std::string cut_character = "A1\t" + std::string(kShownTextSize - 4, 'n');
  cut_character += "\xC3\xA9\xC3\xA9";
  const struct {
    const std::string& line;
    std::size_t shown;
  } cases[] = {{plain, kShownTextSize}, {cut_character, kShownTextSize - 1}};
  for (const auto& c : cases) {
    const std::string input = c.line + '\0';
    MemorySource source(input);
    std::string shown;
    check_list(source, [&](const Finding& f) { shown = f.text; });
    EXPECT_EQ(shown, c.line.substr(0, c.shown));
  }
}

// A conversion that the checker looks on writes the same bytes as one
// without it, whatever the list holds, and the checker counts the cheats
// the conversion writes.
TEST(ListCheckTest, LooksOnAConversionWithoutChangingIt) {
  using std::string_literals::operator""s;
  const std::string input =
      "\xEF\xBB\xBFNOTA-CODE\t- Player\nFF0100:0005\t- Infinite lives\nFF0101\n\n"
      "FF0200:0001\t\\_ Level select\nFF0202:0001\t- Level select\n"
      "FF0300:00FF\t|\\ Weapons\nFF0302:0001\t| |- x Laser\nFF0304:0002\t| |_ \n"
      "FF0306:0003\t| | y Homing\0bomb\nFF0307\t|/ \nFF0400\t\\_\n"s;
  MemorySource converted_source(input);
  MemorySink converted;
  ASSERT_EQ(convert(converted_source, converted), ConvertResult::kDone);

  for (std::size_t block_size : {std::size_t{1}, TextInput::kBlockSize}) {
    SCOPED_TRACE(testing::Message() << "block " << block_size);
    MemorySource source(input);
    MemorySink sink;
    std::uint64_t findings = 0;
    ListChecker checker([&](const Finding&) { ++findings; });
    ASSERT_EQ(convert(source, sink, {.input_block = block_size}, &checker), ConvertResult::kDone);
    EXPECT_EQ(sink.bytes(), converted.bytes());
    EXPECT_EQ(checker.cheats(), 4U);
    EXPECT_EQ(checker.findings(), findings);
    EXPECT_GT(findings, 0U);
  }
}

TEST(ListCheckTest, RefusesUtf16Text) {
  MemorySource source(
      "\xFF\xFE"
      "A");
  int findings = 0;
  const ListCheck result = check_list(source, [&](const Finding&) { ++findings; });
  EXPECT_EQ(result.failure, TextInput::Failure::kUtf16);
  EXPECT_EQ(findings, 0);
}

}  // namespace
