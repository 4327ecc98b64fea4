/*
 * Tests for the list checker: each case feeds a cheat list to check_list and compares the number
 * of cheats read, the failure state and every finding (its line, its column, its message as
 * described, and the shown text) with what is expected. check runs every case at block sizes 1, 7
 * and the program's own, so the expected findings must not depend on where the input is cut. The
 * tests cover clean lists, stray bytes, misnamed cheats, codes that are not codes, broken pairs
 * and groups, slips unlike the rest of the list, the order of findings and the cutting of long
 * lines. They also cover a ListChecker attached to a conversion and the refusal of UTF-16 input.
 */
#include "pat/list_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "converter.h"
#include "text/byte_stream.h"

namespace {

using std::string_literals::operator""s;

// A finding as a reader of it sees it: where, what, and the line shown.
struct Seen {
  // Both are 1-based and count bytes: in "A1\t- On\0e" the zero byte is at column 8 (A, 1, TAB,
  // "-", blank, O, n, then the zero byte).
  std::uint64_t line;
  std::uint64_t column;
  std::string message;
  // The finding's line without its line end, cut to kShownTextSize bytes; it is empty when the
  // finding sits at the very start of the line, as with a leading 0x1A.
  std::string text;
  bool operator==(const Seen&) const = default;
};

// gtest calls PrintTo to print a Seen in a failed comparison, so a mismatch shows as line:column:
// message [text] rather than as raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.line << ":" << s.column << ": " << s.message << " [" << s.text << "]";
}

// A labelled list with the cheat count check_list must report and its findings in the order they
// must arrive.
struct CheckCase {
  const char* what;
  std::string input;
  std::uint64_t cheats;
  std::vector<Seen> findings;
};

// Used where a line is a code alone, so the cheat takes the name of the entry before it.
const char kOnlyCode[] =
    "cheat has no name of its own: the line holds only a code, and the cheat takes the name "
    "before it";

// Message for a pair or group whose lines give nothing to name the cheat after, so it is named
// after the opener's mark; the tests place it at the opener's line, at the mark's column.
std::string named(const char* mark) {
  return std::string("cheat is named \"") + mark + "\", a tree mark";
}

// Message for a member or branch line that adds no name: what is quoted in `what` is what was
// consumed after the mark, e.g. "Spread" taken as the marker in "| |- Spread".
std::string nameless(const char* mark, const char* what) {
  return std::string("\"") + mark + "\" line gives the group no name: nothing follows " + what;
}

// Message for a first word taken as the marker, with the rest of the text left as the name.
std::string word_marker(const char* word, const char* name) {
  return std::string("the word \"") + word +
         "\" was taken as the marker before the name: the line's name is \"" + name + "\"";
}

// Message for a name whose own first word is again a marker, after an earlier one was taken as the
// marker.
std::string marker_in_name(const char* name, const char* marker) {
  return std::string("the line's name \"") + name + "\" starts with a marker, as \"" + marker +
         "\" before it was taken as the marker";
}

// `column` is where the line's text outside ASCII starts: after "A2\t- ", which is five bytes,
// that is column 6.
std::string other_encoding(const char* encoding, int column) {
  return std::string("line is ") + encoding + " from column " + std::to_string(column) +
         ", unlike the list's other lines outside ASCII: its text, in another encoding, shows "
         "garbled";
}

// `opener` is the line number of the group's "|\" line, and `text` is everything after the code's
// separator.
std::string unmarked(int opener, const char* text) {
  return "line has none of the marks of the group opened on line " + std::to_string(opener) +
         ": its code is taken, and its text \"" + text + "\" is not used";
}

std::string group_closed_by_end(const char* lines) {
  return std::string(
             "group opened here is closed by the end of the list, not by a \"|/\" line: it took "
             "the codes of ") +
         lines;
}

// Each list is checked in memory with input blocks so small that its lines
// are cut and move while a pair or group is read, and with the program's.
void check(const std::vector<CheckCase>& cases) {
  // SCOPED_TRACE labels each failure with the case's text, and below that with the block size.
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // With blocks of 1 and 7 bytes, lines, marks and multi-byte characters are cut across reads;
    // kBlockSize is the size the program itself uses.
    for (std::size_t block_size : {std::size_t{1}, std::size_t{7}, TextInput::kBlockSize}) {
      SCOPED_TRACE(testing::Message() << "block " << block_size);
      // The source's block size and the one passed to check_list are kept the same, so both levels
      // of reading are cut alike.
      MemorySource source(c.input, block_size);
      std::vector<Seen> seen;
      const ListCheck result = check_list(
          source,
          [&](const Finding& f) {
            // describe turns the finding into the message text that the cases spell out, so the
            // messages themselves are tested.
            seen.push_back({f.line, f.column, describe(f), f.text});
          },
          block_size);
      // None of these lists is refused as a whole; only RefusesUtf16Text expects a failure.
      EXPECT_EQ(result.failure, TextInput::Failure::kNone);
      // Cheats are counted as read, including those that draw findings; NOTA-CODE lines count for
      // nothing.
      EXPECT_EQ(result.cheats, c.cheats);
      // The count in the result must equal the number of callbacks, so no finding is counted
      // without being reported, and none reported without being counted.
      EXPECT_EQ(result.findings, seen.size());
      EXPECT_EQ(seen, c.findings);
    }
  }
}

// In "every shape" the five cheats are A1, the C1/C2 pair, the G1 to G5 group, "B2 word" (a name
// of one word without a marker, which draws no finding), and B3; the NOTA-CODE line adds none.
TEST(ListCheckTest, FindsNothingInAListReadAsMeant) {
  check({
      {"every shape",
       "NOTA-CODE\t- Player\nA1\t- One\n\nC1\t\\_ Pair\nC2\t/ - Pair\nG1\t|\\ W\n"
       "G2\t| |- x Laser\nG3\t| |_\nG4\t| | y Bomb\nG5\t|/\nB2\tword\nB3\t- 2P Speed\n",
       5,
       {}},
      {"a byte-order mark is no fault", "\xEF\xBB\xBFNOTA-CODE\t- Header\nA1\t- One\n", 1, {}},
      {"a 0x1A as the last byte", "A1\t- One\r\n\x1a", 1, {}},
      {"a code alone inside a group", "G1\t|\\\nG2\t| |- x A\nG3\nG4\t|/\n", 1, {}},
      {"markers of one character, in any script, or of punctuation",
       "A1\tx Laser\nA2\t\xE3\x83\xBB Item\nA3\t\x81\x45 Item\nA4\t-> Go\nA5\t* Star\n"
       "A6\t+ Plus\nP1\t\\_ S\nP2\t/ y Stage\nA7\t\xF0\x9F\x94\xA5 Infinite lives\n",
       8,
       {}},
      {"white space at the end of a line's text",
       "NOTA-CODE\t- Player\t\nA1\t- One \t\nP1\t\\_ x\t\nP2\t/ - Pair\t\nG1\t|\\ W \n"
       "G2\t| |- x Laser\t\nG3\t| |_\nG4\t| | y Bomb\t \nG5\t|/\n",
       3,
       {}},
      {"any layout after an opener's mark, which is not read",
       "P1\t\\_\tx\tLevel\tselect\nP2\t/ - Level select\nG1  |\\\tx\tWeapons\n"
       "G2\t| |- x Laser\nG3\t|/\n",
       2,
       {}},
      {"a name of one word, without a marker", "A1\tLives\nA2\t\xE7\x84\xA1\xE6\x95\xB5\n", 2, {}},
      {"a name that starts with punctuation other than a marker's, and a blank",
       "A1\t- ? Random box\nA2\t- @ Debug\nA3\t* # 2 Start\n",
       3,
       {}},
  });
}

// What a line's bytes do that the author most likely did not mean.
TEST(ListCheckTest, TellsOfBytesThatChangeTheLines) {
  // A zero byte ends what is read of its line; a lone CR joins lines and its finding counts the
  // further lone CRs ("1 more"); a 0x1A ends the list and its finding counts the bytes left, e.g.
  // "wo\n" (3) and "B3\t- Three\n" (11) give 14. The line holding the 0x1A still counts as a cheat
  // when it has text before the byte.
  check({
      {"a zero byte, in a cheat's line and in a blank one",
       "A1\t- On\0e junk\n \0x\nB2\t- Two\n"s,
       2,
       {{1, 8, "zero byte at column 8: the rest of the line was not read", "A1\t- On\0e junk"s},
        {2, 2, "zero byte at column 2: the rest of the line was not read", " \0x"s}}},
      {"lines ended by CR alone are one line",
       "A1\t- One\rB2\t- Two\rB3\t- Three\r\n",
       1,
       {{1, 9, "CR without LF at column 9: a CR alone does not end a line, nor do the 1 more in it",
         "A1\t- One\rB2\t- Two\rB3\t- Three"}}},
      {"a CR alone in a name",
       "A1\t- Na\rme\n",
       1,
       {{1, 8, "CR without LF at column 8: a CR alone does not end a line", "A1\t- Na\rme"}}},
      {"a 0x1A before the end",
       "A1\t- One\nB2\t- T\x1awo\nB3\t- Three\n",
       2,
       {{2, 7,
         "0x1A byte at column 7 ends the list: the 14 bytes after it were not read (1 more line)",
         "B2\t- T"}}},
      {"a 0x1A at the start of a line",
       "A1\t- One\n\x1a"
       "B2\n",
       1,
       {{2, 1, "0x1A byte at column 1 ends the list: the 3 bytes after it were not read", ""}}},
      {"a 0x1A first, then one byte",
       "\x1aZ",
       0,
       {{1, 1, "0x1A byte at column 1 ends the list: the 1 byte after it was not read", ""}}},
  });
}

// Columns point at what was misread: in "7E0DBE:09\tInfinite lives" the code and the TAB take ten
// bytes, so the word taken as the marker is at column 11. A glued or stray pair or group mark
// leaves the line a single cheat, which is why those lists count one cheat per line.
TEST(ListCheckTest, TellsOfCheatsNamedOtherwiseThanMeant) {
  check({
      {"a line of a code alone", "A1\t- First\n\nB2\n", 2, {{3, 3, kOnlyCode, "B2"}}},
      {"a code alone that a held opener mark makes a pair",
       "NOTA-CODE\t\\_\nC1\nC2\t/ - Pair\n",
       1,
       {{2, 3, kOnlyCode, "C1"}}},
      {"nothing after the marker",
       "A1\t- One\nB2\t-\n",
       2,
       {{2, 4,
         "cheat has no name of its own: nothing follows the marker \"-\", and the cheat is named "
         "\"-\"",
         "B2\t-"}}},
      {"a word taken as the marker",
       "7E0DBE:09\tInfinite lives\n",
       1,
       {{1, 11,
         "the word \"Infinite\" was taken as the marker before the name: the line's name is "
         "\"lives\"",
         "7E0DBE:09\tInfinite lives"}}},
      {"a pair mark glued to the name",
       "C1\t\\_Debug menu\nC2\t/ - Debug menu\n",
       2,
       {{1, 4,
         "\"\\_Debug\" opens no pair, as \"\\_\" is glued to text: the line is a single cheat "
         "named \"menu\"",
         "C1\t\\_Debug menu"},
        {2, 4,
         "\"/\" marks a pair's second line, but no pair is open: the line is a single cheat "
         "named \"- Debug menu\"",
         "C2\t/ - Debug menu"}}},
      {"a group mark glued to the name",
       "C1\t|\\Weapons\n",
       1,
       {{1, 4,
         "\"|\\Weapons\" opens no group, as \"|\\\" is glued to text: the line is a single cheat "
         "named \"|\\Weapons\"",
         "C1\t|\\Weapons"}}},
      {"a member line outside any group",
       "C1\t| |- x Stray\nC2\t|/\n",
       2,
       {{1, 4,
         "\"| |-\" marks a line of a group, but no group is open: the line is a single cheat "
         "named \"|- x Stray\"",
         "C1\t| |- x Stray"},
        {2, 4,
         "\"|/\" marks a line of a group, but no group is open: the line is a single cheat named "
         "\"|/\"",
         "C2\t|/"}}},
      {"a pair whose closer gives only a marker",
       "C1\t\\_ Level\nC2\t/ Level\n",
       1,
       {{1, 4, named("\\_"), "C1\t\\_ Level"}}},
      {"a pair whose closer gives only a marker, after a finding of the entry before",
       "A1\t-Lives\nC1\t\\_ Level\nC2\t/ Level\n",
       2,
       {{1, 4,
         "the marker \"-\" is glued to the name, and \"-Lives\" was read as one word: the line's "
         "name is \"-Lives\"",
         "A1\t-Lives"},
        {2, 4, named("\\_"), "C1\t\\_ Level"}}},
      {"a group whose lines give no name",
       "C1\t|\\ Name\nC2\t|/\n",
       1,
       {{1, 4, named("|\\"), "C1\t|\\ Name"}}},
      {"a member or branch line that gives no name",
       "C1\t|\\ W\nC2\t| |- Spread\nC3\t| |-\nC4\t| |_\nC5\t| | y\nC6\t|/\n",
       1,
       {{2, 9, nameless("| |-", "its marker \"Spread\""), "C2\t| |- Spread"},
        {3, 8, nameless("| |-", "the mark"), "C3\t| |-"},
        {5, 8, nameless("| |", "its marker \"y\""), "C5\t| | y"}}},
      {"a code taken as the marker",
       "FF0100:0005 FF0102:0009\t- Infinite lives\nP1\t\\_ S\nP2 P3\t/ - S\nAB01\tAB02 Lives\n",
       3,
       {{1, 13,
         "the code \"FF0102:0009\" was taken as the marker before the name and is lost: the "
         "line's name is \"- Infinite lives\"",
         "FF0100:0005 FF0102:0009\t- Infinite lives"},
        {3, 4, "line has no \"/\" mark, but the pair opened on line 2 took its code all the same",
         "P2 P3\t/ - S"},
        {4, 6,
         "the code \"AB02\" was taken as the marker before the name and is lost: the line's name "
         "is \"Lives\"",
         "AB01\tAB02 Lives"}}},
      {"a marker glued to the name",
       "A1\t-Infinite lives\nA2\t*Max\nP1\t\\_ S\nP2\t/ -Stage select\n",
       3,
       {{1, 4,
         "the marker \"-\" is glued to the name, and \"-Infinite\" was read as one word: the "
         "line's name is \"lives\"",
         "A1\t-Infinite lives"},
        {2, 4,
         "the marker \"*\" is glued to the name, and \"*Max\" was read as one word: the line's "
         "name is \"*Max\"",
         "A2\t*Max"},
        {4, 6,
         "the marker \"-\" is glued to the name, and \"-Stage\" was read as one word: the "
         "line's name is \"select\"",
         "P2\t/ -Stage select"}}},
      {"a name that starts with a marker: the marker or a mark written twice",
       "A1\t- - Lives\nA2\tx * Max\nA3\t- \xE2\x80\xA2 Jump\nP1\t\\_ S\nP2\t/ / - Stage\n",
       4,
       {{1, 6, marker_in_name("- Lives", "-"), "A1\t- - Lives"},
        {2, 6, marker_in_name("* Max", "x"), "A2\tx * Max"},
        {3, 6, marker_in_name("\xE2\x80\xA2 Jump", "-"), "A3\t- \xE2\x80\xA2 Jump"},
        {5, 8, marker_in_name("- Stage", "/"), "P2\t/ / - Stage"}}},
      {"words of any script taken as the marker",
       "A1\tLv.99 party\nA2\t\xE7\x84\xA1\xE6\x95\xB5 \xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89\n"
       "A3\t\x96\xB3\x93\x47 \x83\x82\x81\x5B\x83\x68\nA4\t\xC2\xE5\xF7\xED\xE0\xFF "
       "\xE6\xE8\xE7\xED\xFC\n",
       4,
       {{1, 4, word_marker("Lv.99", "party"), "A1\tLv.99 party"},
        {2, 4, word_marker("\xE7\x84\xA1\xE6\x95\xB5", "\xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89"),
         "A2\t\xE7\x84\xA1\xE6\x95\xB5 \xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89"},
        // Its one line of UTF-8 among the others' legacy encodings too.
        {2, 4, other_encoding("UTF-8", 4),
         "A2\t\xE7\x84\xA1\xE6\x95\xB5 \xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89"},
        {3, 4, word_marker("\x96\xB3\x93\x47", "\x83\x82\x81\x5B\x83\x68"),
         "A3\t\x96\xB3\x93\x47 \x83\x82\x81\x5B\x83\x68"},
        {4, 4, word_marker("\xC2\xE5\xF7\xED\xE0\xFF", "\xE6\xE8\xE7\xED\xFC"),
         "A4\t\xC2\xE5\xF7\xED\xE0\xFF \xE6\xE8\xE7\xED\xFC"}}},
      {"a TAB inside a name, where a line end was lost",
       "NOTA-CODE\t- PlayerA1\t- Lives\nB2\t- MaxB3\t- Health\n",
       1,
       {{1, 21,
         "TAB at column 21 inside \"PlayerA1\t- Lives\": a TAB does not end a line, and the "
         "text is read as one",
         "NOTA-CODE\t- PlayerA1\t- Lives"},
        {2, 11,
         "TAB at column 11 inside \"MaxB3\t- Health\": a TAB does not end a line, and the "
         "text is read as one",
         "B2\t- MaxB3\t- Health"}}},
  });
}

// Comment lines in other formats are read as cheats whose code is the first field. The spelling
// "NOTA-CODE2" draws no finding, but "nota-codes" does, because small letters past "f" appear in
// no other code of the list; "NOTA CODES" is read with the code "NOTA", and its word "CODES" is
// taken as the marker, at column 6.
TEST(ListCheckTest, TellsOfCodesThatAreNoCodes) {
  check({
      {"comment lines",
       "; the list of cheats\n# Player\n// end\n",
       3,
       {{1, 1, "code \";\" has no letter or digit, but is taken as a code", "; the list of cheats"},
        {2, 1, "code \"#\" has no letter or digit, but is taken as a code", "# Player"},
        {3, 1, "code \"//\" has no letter or digit, but is taken as a code", "// end"}}},
      {"a no-break space after the code",
       "7E0DBE:09\xC2\xA0- Infinite lives\n",
       1,
       {{1, 1, "code \"7E0DBE:09\xC2\xA0-\" has bytes outside ASCII, but is taken as a code",
         "7E0DBE:09\xC2\xA0- Infinite lives"}}},
      {"NOTA-CODE spelt otherwise",
       "nota-code\t- Player\nNOTA CODE\t- Items\nNota_Code\t- Enemies\nNOTA-CODE2\t- Codes\n"
       "nota-codes\t- More\nNOTA CODES\t- Most\n",
       6,
       {{1, 1,
         "\"nota-code\" is not \"NOTA-CODE\", which alone marks a line without a cheat: the line "
         "is read as a cheat",
         "nota-code\t- Player"},
        {2, 1,
         "\"NOTA CODE\" is not \"NOTA-CODE\", which alone marks a line without a cheat: the line "
         "is read as a cheat",
         "NOTA CODE\t- Items"},
        {3, 1,
         "\"Nota_Code\" is not \"NOTA-CODE\", which alone marks a line without a cheat: the line "
         "is read as a cheat",
         "Nota_Code\t- Enemies"},
        // Unlike NOTA-CODE2, the one code before it, it has small letters.
        {5, 1,
         "code \"nota-codes\" has small letters past \"f\", which none of the list's other codes "
         "has, but is taken as a code",
         "nota-codes\t- More"},
        {6, 6, word_marker("CODES", "- Most"), "NOTA CODES\t- Most"}}},
  });
}

// A blank line between the opener and a line that is only a code does not stop the pair from
// taking that code, so "D1", "(blank)", "D2" is still one pair; the three cheats are the C pair,
// the D pair and E1.
TEST(ListCheckTest, TellsOfPairsReadOtherwiseThanMeant) {
  check({
      {"a pair's second line without \"/\", one a mistake",
       "C1\t\\_ Level select\nC2\t- Level select\nD1\t\\_ P\n\nD2\nE1\t- E\n",
       3,
       {{2, 4, "line has no \"/\" mark, but the pair opened on line 1 took its code all the same",
         "C2\t- Level select"},
        {5, 3, "line has no \"/\" mark, but the pair opened on line 3 took its code all the same",
         "D2"}}},
      {"a pair opener on the last line",
       "A1\t- One\nC1\t\\_ Pair\n\n",
       2,
       {{2, 4, "pair opened here has no second line: the list ends first", "C1\t\\_ Pair"}}},
      {"NOTA-CODE as a pair's second line",
       "C1\t\\_ P\nNOTA-CODE\t/ - P\n",
       1,
       {{2, 1, "\"NOTA-CODE\" is taken as a code of the pair opened on line 1",
         "NOTA-CODE\t/ - P"}}},
  });
}

// Only an exact "|/" closes a group and only an exact "| |_" opens a branch, so a blank or any
// text after either leaves the group open. A group left open takes every later line, marked or
// not, until the end of the list.
TEST(ListCheckTest, TellsOfGroupsReadOtherwiseThanMeant) {
  check({
      {"\"|/\" with white space or text after it",
       "C1\t|\\\nC2\t| |- x A\nC3\t|/ \nC4\t|/ end\nC5\t|/\nD1\t- D\n",
       2,
       {{3, 6, "\"|/\" with white space after it does not close the group: the group goes on",
         "C3\t|/ "},
        {4, 6, "\"|/\" with text after it does not close the group: the group goes on",
         "C4\t|/ end"}}},
      {"\"| |_\" with white space after it, and the branch line after it",
       "C1\t|\\\nC2\t| |_\t\nC3\t| | y Bomb\nC4\t|/\n",
       1,
       {{2, 8,
         "\"| |_\" with white space after it is not a branch mark: the next line is not its "
         "branch line",
         "C2\t| |_\t"}}},
      {"a broken branch mark followed by more lines",
       "G1\t|\\ W\nG2\t| |_ \nG3\t| | y Bomb\nG4\t- Spread gun\nG5\t| |- x L\nG6\t|/\n",
       1,
       {{2, 8,
         "\"| |_\" with white space after it is not a branch mark: the next line is not its "
         "branch line",
         "G2\t| |_ "},
        {4, 4, unmarked(1, "- Spread gun"), "G4\t- Spread gun"}}},
      {"a group that the end closed, whose last line has no mark",
       "G1\t|\\ W\nG2\t| |- x L\nG3\t- Sp\0read\n"s,
       1,
       {{1, 4, group_closed_by_end("2 more lines"), "G1\t|\\ W"},
        {3, 8, "zero byte at column 8: the rest of the line was not read", "G3\t- Sp\0read"s}}},
      {"a group that the end of the list closed",
       "AB01\t|\\ x Weapons\nAB02\t| |- x Laser\nFF01\t- Infinite lives\n\nFF02\t- Max health\n",
       1,
       {{1, 6, group_closed_by_end("3 more lines"), "AB01\t|\\ x Weapons"}}},
      {"a group that the end of the list closed, with a line of none of its marks",
       "G1\t|\\ W\nG2\t- Spread gun\nG3\t| |- x Laser\nC1\t- Infinite lives\n",
       1,
       {{1, 4, group_closed_by_end("3 more lines"), "G1\t|\\ W"},
        {2, 4, unmarked(1, "- Spread gun"), "G2\t- Spread gun"}}},
      {"a group opener on the last line",
       "A1\t- One\nC1\t|\\ G",
       2,
       {{2, 4, group_closed_by_end("no more lines"), "C1\t|\\ G"}}},
      {"a group that the end closed after a branch mark",
       "C1\t|\\\nC2\t| |_\n",
       1,
       {{1, 4, group_closed_by_end("1 more line"), "C1\t|\\"}}},
      {"NOTA-CODE inside a group",
       "G1\t|\\ W\nNOTA-CODE\t| |- x A\nG3\t| |_\nNOTA-CODE\t| | y B\nG5\t|/\n",
       1,
       {{2, 1, "\"NOTA-CODE\" is taken as a code of the group opened on line 1",
         "NOTA-CODE\t| |- x A"},
        {4, 1, "\"NOTA-CODE\" is taken as a code of the group opened on line 1",
         "NOTA-CODE\t| | y B"}}},
      {"a group opened inside a group",
       "G1\t|\\ Weapons\nG2\t|\\ Guns\nG3\t| |- x Laser\nG4\t|/\nG5\t| |- x Bomb\nG6\t|/\n",
       3,
       {{2, 4,
         "\"|\\\" inside the group opened on line 1 opens no group: the line is one of the "
         "group's, and the \"|/\" on line 4 closes it",
         "G2\t|\\ Guns"},
        {5, 4,
         "\"| |-\" marks a line of a group, but no group is open: the line is a single cheat "
         "named \"|- x Bomb\"",
         "G5\t| |- x Bomb"},
        {6, 4,
         "\"|/\" marks a line of a group, but no group is open: the line is a single cheat named "
         "\"|/\"",
         "G6\t|/"}}},
      {"a group opened inside a group that the end closed",
       "G1\t|\\ W\nG2\t|\\ Guns\nG3\t| |- x Laser\n",
       1,
       {{1, 4, group_closed_by_end("2 more lines"), "G1\t|\\ W"},
        {2, 4,
         "\"|\\\" inside the group opened on line 1 opens no group: the line is one of the "
         "group's, and the end of the list closes it",
         "G2\t|\\ Guns"}}},
      {"a line with none of the group's marks",
       "G1\t|\\ Weapons\nG2\t- Spread gun\nG3\t| |- x Laser\nG4\t| | y Bomb\nG5\t|/\n",
       1,
       {{2, 4, unmarked(1, "- Spread gun"), "G2\t- Spread gun"},
        {4, 4, unmarked(1, "| | y Bomb"), "G4\t| | y Bomb"}}},
      {"a branch line without its bars",
       "G1\t|\\ W\nG2\t| |_\nG3\t- y Bomb\nG4\t|/\n",
       1,
       {{3, 4, unmarked(1, "- y Bomb"), "G3\t- y Bomb"}}},
  });
}

// Slips that leave a list well formed, told from what the list's other
// lines have in common.
TEST(ListCheckTest, TellsOfSlipsUnlikeTheRestOfTheList) {
  // A name in UTF-8, set against cp1251_name, whose bytes the checker treats as not UTF-8; each
  // encoding case mixes the two in a different order.
  const std::string utf8_name = "\xCE\x9C\xCE\xAD\xCE\xB3\xCE\xB9\xCF\x83\xCF\x84\xCE\xB7";
  const std::string cp1251_name = "\xC1\xE5\xF1\xEA\xEE\xED\xE5\xF7\xED\xFB\xE5";
  // The encoding findings go by what most lines outside ASCII are: the odd one out is reported, a
  // single short UTF-8 name among legacy lines is too little to tell, and a finding that is known
  // only after later lines are read still comes before those lines' findings. A code shorter than
  // all the others ("9" against codes of 9 bytes or more, such as "G1AB:0001") is also reported.
  check({
      {"a line not UTF-8 among UTF-8 ones",
       "A1\t- " + utf8_name + "\nA2\t- " + cp1251_name + "\nA3\t- " + utf8_name + "\n",
       3,
       {{2, 6, other_encoding("not UTF-8", 6), "A2\t- " + cp1251_name}}},
      {"the first line outside ASCII not UTF-8, told once the next two are read",
       "A0\t- Lives\nA1\t- " + cp1251_name + "\nA2\t-Lives\nA3\t- " + utf8_name + "\nA4\t- " +
           utf8_name + "\n",
       5,
       {{2, 6, other_encoding("not UTF-8", 6), "A1\t- " + cp1251_name},
        {3, 4,
         "the marker \"-\" is glued to the name, and \"-Lives\" was read as one word: the line's "
         "name is \"-Lives\"",
         "A2\t-Lives"}}},
      {"a line of UTF-8 among lines in a legacy encoding, and lists joined in two encodings",
       "A1\t- " + cp1251_name + "\nA2\t- " + utf8_name + "\nA3\t- " + cp1251_name + "\nA4\t- " +
           cp1251_name + "\nA5\t- " + utf8_name + "\nA6\t- " + utf8_name + "\n",
       6,
       {{2, 6, other_encoding("UTF-8", 6), "A2\t- " + utf8_name},
        {5, 6, other_encoding("UTF-8", 6), "A5\t- " + utf8_name}}},
      {"two lines outside ASCII, one of them UTF-8",
       "A1\t- " + utf8_name + "\nA2\t- " + cp1251_name + "\n",
       2,
       {{2, 6, other_encoding("not UTF-8", 6), "A2\t- " + cp1251_name}}},
      {"too little UTF-8 to tell from a legacy encoding",
       "A1\t- " + cp1251_name + "\nA2\t- Pok\xC3\xA9mon\nA3\t- " + cp1251_name + "\n",
       3,
       {}},
      {"the start of a line inside a name, where blanks separate the fields",
       "A717-18BA  + \xE9\x87\x91\xE9\x92\xB1\xE6\x9C\x80\xE5\xA4\xA7"
       "13E1-20EC  + (M) Must be on\n"
       "B717-18BA  - LivesNOTA-CODE  - Player\nC717-18BA  \\_ Level select"
       "C818-18BA  / - Level select\nD717-18BA  / - Level select\n",
       3,
       {
           {1, 26,
            "\"13E1-20EC  +\" at column 26 inside "
            "\"\xE9\x87\x91\xE9\x92\xB1\xE6\x9C\x80\xE5\xA4\xA7"
            "13E1-20EC  + (M) Must be on\" starts a line: the line end before it was lost, and the "
            "text "
            "is read as one",
            "A717-18BA  + \xE9\x87\x91\xE9\x92\xB1\xE6\x9C\x80\xE5\xA4\xA7"
            "13E1-20EC  + (M) Must be on"},
           {2, 19,
            "\"NOTA-CODE  -\" at column 19 inside \"LivesNOTA-CODE  - Player\" starts a line: the "
            "line end before it was lost, and the text is read as one",
            "B717-18BA  - LivesNOTA-CODE  - Player"},
           {3, 27,
            "\"C818-18BA  /\" at column 27 inside \"Level selectC818-18BA  / - Level select\" "
            "starts "
            "a line: the line end before it was lost, and the text is read as one",
            "C717-18BA  \\_ Level selectC818-18BA  / - Level select"},
       }},
      {"a line split inside a name, its rest taken as a code",
       "FF0100:0005\t- Walk through\nFF0102:0009\t- Moon jump, x\nwalls fast\nFF0104:0001\t- Max\n"
       "G1AB:0001\t|\\ Level\nG2AB:0002\t| |- x Stage 1\n9\nG4AB:0004\t|/\n",
       5,
       {{3, 1,
         "code \"walls\" has small letters past \"f\", which none of the list's other codes has, "
         "but is taken as a code",
         "walls fast"},
        {7, 1,
         "code \"9\" is 1 byte long, where the list's other codes are 9 bytes or longer, but is "
         "taken as a code",
         "9"}}},
      {"codes of several shapes, in capitals and in small letters, and Game Genie's",
       "FF0100:0005\t- A\n80a1b2c3:03e7\t- B\nAAAA-BBBB\t- C\nD0012345\t- D\nSXIOPO\t- E\n"
       "AB01\t- F\n",
       6,
       {}},
      {"a marker followed by a space that is no white space",
       "88C9-E909\t\xEF\xBC\x8D\xE3\x80\x80\xE5\x85\xB3\xE5\x8D\xA1\n"
       "88C9-E90A\t-\xC2\xA0Infinite lives\n",
       2,
       {{1, 11,
         "the marker \"\xEF\xBC\x8D\" is followed by an ideographic space, which is no white space "
         "to the reading, and \"\xEF\xBC\x8D\xE3\x80\x80\xE5\x85\xB3\xE5\x8D\xA1\" was read as "
         "one word: the line's name is \"\xEF\xBC\x8D\xE3\x80\x80\xE5\x85\xB3\xE5\x8D\xA1\"",
         "88C9-E909\t\xEF\xBC\x8D\xE3\x80\x80\xE5\x85\xB3\xE5\x8D\xA1"},
        {2, 11,
         "the marker \"-\" is followed by a no-break space, which is no white space to the "
         "reading, and \"-\xC2\xA0Infinite\" was read as one word: the line's name is \"lives\"",
         "88C9-E90A\t-\xC2\xA0Infinite lives"}}},
      {"a wide marker glued to the name, and wide markers doubled",
       "A1\t\xE2\x80\x93Infinite lives\nA2\t\xE2\x80\x94\xE2\x80\x94 Max\nA3\t\xEF\xBC\x8D Max\n",
       3,
       {{1, 4,
         "the marker \"\xE2\x80\x93\" is glued to the name, and \"\xE2\x80\x93Infinite\" was read "
         "as one word: the line's name is \"lives\"",
         "A1\t\xE2\x80\x93Infinite lives"}}},
      {"a marker glued to the code",
       "FF0100:0005\t- Lives\n4F98D0:F3- !! Use with care\n84E9E9E2:C442+ Max\n",
       3,
       {{2, 10, "the marker \"-\" is glued to the code, and \"4F98D0:F3-\" was read as the code",
         "4F98D0:F3- !! Use with care"},
        {3, 14,
         "the marker \"+\" is glued to the code, and \"84E9E9E2:C442+\" was read as the code",
         "84E9E9E2:C442+ Max"}}},
      {"a line pasted twice, outside and inside a group",
       "A1\t- Lives\nA1\t- Lives\n\nG1\t|\\ W\nG2\t| |- x Laser\nG2\t| |- x Laser\nG3\t|/\n"
       "NOTA-CODE\t- Player\nNOTA-CODE\t- Player\n",
       3,
       {{2, 1, "line is line 1 again: the cheat file has the cheat twice", "A1\t- Lives"},
        {6, 1, "line is line 5 again: the group opened on line 4 takes its code twice",
         "G2\t| |- x Laser"}}},
  });
}

// Findings come in the order of the lines, a group's with it, and a line's
// in the order of their columns, whatever is found when.
TEST(ListCheckTest, ReportsInTheOrderOfTheLines) {
  // The pair's "named after its mark" finding is only known once its second line is read, yet it
  // must come before the second line's zero-byte finding; within one line, the glued-marker
  // finding at column 4 precedes the zero byte at column 7, even though reading meets the zero
  // byte first.
  check({
      {"a pair's name, known at its end, before the findings of its lines",
       "A1\t- On\0e\nP1\t\\_ W\nP2\t/ x\0A\nC1\t- x\ry\n"s,
       3,
       {{1, 8, "zero byte at column 8: the rest of the line was not read", "A1\t- On\0e"s},
        {2, 4, named("\\_"), "P1\t\\_ W"},
        {3, 7, "zero byte at column 7: the rest of the line was not read", "P2\t/ x\0A"s},
        {4, 7, "CR without LF at column 7: a CR alone does not end a line", "C1\t- x\ry"}}},
      {"a line's findings in the order of their columns, whenever each is known",
       "A1\t-Li\0ves\n"s,
       1,
       {{1, 4,
         "the marker \"-\" is glued to the name, and \"-Li\" was read as one word: the line's "
         "name is \"-Li\"",
         "A1\t-Li\0ves"s},
        {1, 7, "zero byte at column 7: the rest of the line was not read", "A1\t-Li\0ves"s}}},
  });
}

// The line a finding carries is cut to a length that shows it, never inside
// a UTF-8 character.
TEST(ListCheckTest, ShowsALongLineCut) {
  // "A1", a TAB, then a name: the 100th byte starts a two-byte character
  // in the second line.
  const std::string plain = "A1\t" + std::string(kShownTextSize, 'n');
  // With kShownTextSize - 4 letters after the three-byte prefix, the ASCII text is kShownTextSize
  // - 1 bytes long, and the byte at kShownTextSize is the first byte of a two-byte character, so
  // the cut must stop one byte short.
  std::string cut_character = "A1\t" + std::string(kShownTextSize - 4, 'n');
  cut_character += "\xC3\xA9\xC3\xA9";
  // The cases hold references to plain and cut_character, which stay alive for the whole loop.
  const struct {
    const std::string& line;
    std::size_t shown;
  } cases[] = {{plain, kShownTextSize}, {cut_character, kShownTextSize - 1}};
  for (const auto& c : cases) {
    // A zero byte at the end yields a finding on this line, whose text is the line as shown.
    const std::string input = c.line + '\0';
    MemorySource source(input);
    std::string shown;
    // shown keeps the text of the last finding; each line here has only the zero-byte one.
    check_list(source, [&](const Finding& f) { shown = f.text; });
    EXPECT_EQ(shown, c.line.substr(0, c.shown));
  }
}

// A conversion that the checker looks on writes the same bytes as one
// without it, whatever the list holds, and the checker counts the cheats
// the conversion writes.
TEST(ListCheckTest, LooksOnAConversionWithoutChangingIt) {
  // The list draws many findings: a byte-order mark, a code alone, a pair's second line without
  // "/", a broken branch mark, a zero byte, a "|/" with a blank after it, an opener with nothing
  // after it and a 0x1A with text after it.
  const std::string input =
      "\xEF\xBB\xBFNOTA-CODE\t- Player\nFF0100:0005\t- Infinite lives\nFF0101\n\n"
      "FF0200:0001\t\\_ Level select\nFF0202:0001\t- Level select\n"
      "FF0300:00FF\t|\\ Weapons\nFF0302:0001\t| |- x Laser\nFF0304:0002\t| |_ \n"
      "FF0306:0003\t| | y Homing\0bomb\nFF0307\t|/ \nFF0400\t\\_\n\x1atail\n"s;
  // A conversion without a checker gives the reference output the checked one must match.
  MemorySource converted_source(input);
  MemorySink converted;
  ASSERT_EQ(convert(converted_source, converted), ConvertResult::kDone);

  for (std::size_t block_size : {std::size_t{1}, TextInput::kBlockSize}) {
    SCOPED_TRACE(testing::Message() << "block " << block_size);
    MemorySource source(input);
    MemorySink sink;
    std::uint64_t findings = 0;
    // The callback counts every finding so the checker's own count can be compared with it.
    ListChecker checker([&](const Finding&) { ++findings; });
    // The checker is handed to convert together with the block size, so it reads the bytes the
    // conversion reads, cut at the same places.
    ASSERT_EQ(convert(source, sink, {.input_block = block_size}, &checker), ConvertResult::kDone);
    EXPECT_EQ(sink.bytes(), converted.bytes());
    // Four cheats: FF0100, the lone FF0101, the FF0200 pair, and the group from FF0300, which "|/
    // " does not close, so it runs on to the 0x1A; the NOTA-CODE line adds none.
    EXPECT_EQ(checker.cheats(), 4U);
    EXPECT_EQ(checker.findings(), findings);
    // At least one finding is required, so a checker that saw no bytes could not pass by reporting
    // none.
    EXPECT_GT(findings, 0U);
    // The input starts with EF BB BF, which the checker must have noticed and stepped over.
    EXPECT_TRUE(checker.passed_over_byte_order_mark());
  }
}

// Three UTF-16 forms: a leading FF FE, and text whose zero bytes fall after or before each ASCII
// byte.
TEST(ListCheckTest, RefusesUtf16Text) {
  for (const std::string& input : {"\xFF\xFE"
                                   "A"s,
                                   "A\0B\0\n\0"s, "\0A\0B\0\n"s}) {
    MemorySource source(input);
    int findings = 0;
    // A refused input must give no finding at all, rather than findings about zero bytes.
    const ListCheck result = check_list(source, [&](const Finding&) { ++findings; });
    EXPECT_EQ(result.failure, TextInput::Failure::kUtf16);
    EXPECT_EQ(findings, 0);
  }
}

}  // namespace
