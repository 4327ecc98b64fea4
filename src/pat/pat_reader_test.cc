#include "pat/pat_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/byte_stream.h"

namespace {

struct Record {
  std::string name;
  std::string codes;
  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* os) { *os << "{" << r.name << " | " << r.codes << "}"; }

std::vector<Record> read_records(std::string_view text, std::size_t block_size) {
  MemorySource source(text);
  TextInput input(source, block_size);
  PatReader reader(input);
  std::vector<Record> records;
  while (reader.next()) {
    records.push_back({std::string(reader.name()), std::string(reader.codes())});
  }
  return records;
}

std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct ReaderCase {
  const char* what;
  std::string input;
  std::vector<Record> records;
};

// Each case runs with LF and with CR LF line ends, which must read alike,
// and with input blocks so small that the lines move under the fields
// scanned from them time and again.
void check(const std::vector<ReaderCase>& cases) {
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t block_size : {std::size_t{1}, std::size_t{7}, TextInput::kBlockSize}) {
      EXPECT_EQ(read_records(c.input, block_size), c.records) << "LF, block " << block_size;
      EXPECT_EQ(read_records(with_crlf(c.input), block_size), c.records)
          << "CR LF, block " << block_size;
    }
  }
}

TEST(PatReaderTest, SingleLines) {
  check({
      {"code, TAB, marker, name",
       "FF0100:0005\t- Infinite lives\n",
       {{"Infinite lives", "FF0100:0005"}}},
      {"blanks instead of a TAB",
       "  FF0100:0005   -   Infinite lives\n",
       {{"Infinite lives", "FF0100:0005"}}},
      {"no line end on the last line", "A1\t- One\nB2\t- Two", {{"One", "A1"}, {"Two", "B2"}}},
      {"a single word after the code is the name",
       "ABCD-EFGH\tonlyone\n",
       {{"onlyone", "ABCD-EFGH"}}},
      {"trailing blanks stay in the name", "A1\t-   Name  \n", {{"Name  ", "A1"}}},
      {"a lone CR ends the name", "A1\t- Na\rme\n", {{"Na", "A1"}}},
      {"a NUL ends the line",
       std::string("A1\t- On\0e junk\nB2\t- Two\n", 24),
       {{"On", "A1"}, {"Two", "B2"}}},
      {"a 600-character line is one line",
       "A1\t- " + std::string(600, 'n') + "\n",
       {{std::string(600, 'n'), "A1"}}},
  });
}

TEST(PatReaderTest, SkipLines) {
  check({
      {"NOTA-CODE lines write nothing",
       "NOTA-CODE\t- Section\nA1\t- One\nNOTA-CODE\n",
       {{"One", "A1"}}},
      {"only the exact first token skips",
       "NOTA-CODE2\t- a\nnota-code\t- b\n",
       {{"a", "NOTA-CODE2"}, {"b", "nota-code"}}},
      {"a file of skip lines has no entries", "NOTA-CODE\t- a\nNOTA-CODE\t- b\n", {}},
  });
}

TEST(PatReaderTest, FieldsPersistBetweenEntries) {
  check({
      {"a code alone takes the previous name",
       "A1\t- First\nB2\n",
       {{"First", "A1"}, {"First", "B2"}}},
      {"a code alone on the first line has no name", "B2\n", {{"", "B2"}}},
      {"a code alone after a skip line takes its second token",
       "NOTA-CODE\tSection\nB2\n",
       {{"Section", "B2"}}},
      {"a held opener mark opens a pair",
       "NOTA-CODE\t\\_\nC1\nC2\t/ - Pair\n",
       {{"Pair", "C1, C2"}}},
  });
}

// A single line leaves the fields as the lines after it need them: the
// code list and the name from the line, the name kept for the lines after
// it, however long the line.
TEST(PatReaderTest, SingleLineLeavesItsFieldsToTheLinesAfterIt) {
  const std::string long_name(200, 'n');
  check({
      {"a code alone after a single line takes its name",
       "A1\t- First\nB2\n",
       {{"First", "A1"}, {"First", "B2"}}},
      {"... a name cut by a lone CR", "A1\t- Na\rme\nB2\n", {{"Na", "A1"}, {"Na", "B2"}}},
      {"... a long name", "A1\t- " + long_name + "\nB2\n", {{long_name, "A1"}, {long_name, "B2"}}},
      {"... with a pair and a skip line between",
       "A1\t- First\nC1\t\\_ x\nC2\t/ - P\nNOTA-CODE\nB2\n",
       {{"First", "A1"}, {"P", "C1, C2"}, {"P", "B2"}}},
      {"a code and a marker after a single line name it anew",
       "A1\t- First\nB2\tx\n",
       {{"First", "A1"}, {"x", "B2"}}},
  });
}

TEST(PatReaderTest, BlankLinesCarryNoCheat) {
  check({
      {"blank lines only", "\n  \t\n\v\f\n", {}},
      {"blank lines between entries",
       "A1\t- One\n\n \t \nB2\t- Two\n",
       {{"One", "A1"}, {"Two", "B2"}}},
      {"blank first line", "\nA1\t- One\n", {{"One", "A1"}}},
      {"white space up to a NUL", std::string(" \0 junk\nA1\t- One\n", 17), {{"One", "A1"}}},
      {"blank after a skip line", "NOTA-CODE\t- x\n\n", {}},
  });
}

TEST(PatReaderTest, EndOfText) {
  check({
      {"0x1A ends the input", "A1\t- One\x1a\nB2\t- Two\n", {{"One", "A1"}}},
      {"0x1A in a group completes it", "C1\t|\\\nC2\t| |- x Opt\x1a| |/\n", {{"Opt", "C1, C2"}}},
      {"0x1A first",
       "\x1a"
       "A1\t- One\n",
       {}},
  });
}

TEST(PatReaderTest, Pairs) {
  check({
      {"opener and closer",
       "FF0200:0001\t\\_ Level select\nFF0202:0001\t/ - Level select\n",
       {{"Level select", "FF0200:0001, FF0202:0001"}}},
      {"a single word after the closer is only a marker",
       "C1\t\\_ x\nC2\t/ Level\n",
       {{"\\_", "C1, C2"}}},
      {"NOTA-CODE as the second line is a code",
       "C1\t\\_\nNOTA-CODE\t/ - P\n",
       {{"P", "C1, NOTA-CODE"}}},
      {"a mark glued to text opens nothing", "C1\t\\_x Name\n", {{"Name", "C1"}}},
      {"text after the opener mark is ignored",
       "C1\t\\_ a b c\nC2\t/ - P\nC3\t- S\n",
       {{"P", "C1, C2"}, {"S", "C3"}}},
      {"blank lines before the closer", "C1\t\\_\n\n  \nC2\t/ - P\n", {{"P", "C1, C2"}}},
      {"the input ends after the opener", "C1\t\\_ Pair\n", {{"\\_", "C1"}}},
      {"the input ends after the opener and blank lines", "C1\t\\_ Pair\n\n \n", {{"\\_", "C1"}}},
  });
}

TEST(PatReaderTest, Groups) {
  const std::string five_lines =
      "AB01\t|\\ x Weapons\nAB02\t| |- x Laser\nAB03\t| |_\nAB04\t| | y Bomb\nAB05\t|/\n";
  std::string many = "G0\t|\\ Many\n";
  std::string many_codes = "G0";
  for (int i = 1; i <= 1000; ++i) {
    many += "G" + std::to_string(i) + "\t| |- x Opt\n";
    many_codes += ", G" + std::to_string(i);
  }
  many += "GZ\t|/\n";
  many_codes += ", GZ";

  check({
      {"members, a branch and a closer",
       five_lines + "C1\t- Next\n",
       {{"Bomb", "AB01, AB02, AB03, AB04, AB05"}, {"Next", "C1"}}},
      {"no line supplies a name", "C1\t|\\ Name\nC2\t| x\nC3\t|/\n", {{"|\\", "C1, C2, C3"}}},
      {"text after the closer does not close",
       "C1\t|\\\nC2\t|/ end\nC3\t|/\nC4\t- N\n",
       {{"|\\", "C1, C2, C3"}, {"N", "C4"}}},
      {"a blank after the closer does not close",
       "C1\t|\\\nC2\t|/ \nC3\t|/\n",
       {{"|\\", "C1, C2, C3"}}},
      {"a blank after the branch mark makes no branch",
       "C1\t|\\\nC2\t| |_ \nC3\t| | y Bomb\nC4\t|/\n",
       {{"|\\", "C1, C2, C3, C4"}}},
      {"the branch line's bars may be glued or spread",
       "C1\t|\\\nC2\t| |_\nC3\t|  | y Bomb\nC4\t| |_\nC5\t|| z Gun\nC6\t|/\n",
       {{"Gun", "C1, C2, C3, C4, C5, C6"}}},
      {"no closer runs to the end", "C1\t|\\\nC2\t| |- x A\nC3\t- B\n", {{"A", "C1, C2, C3"}}},
      {"an opener on the last line", "C1\t- S\nC2\t|\\ G\n", {{"S", "C1"}, {"|\\", "C2"}}},
      {"the input ends after a branch mark", "C1\t|\\\nC2\t| |_\n", {{"|\\", "C1, C2"}}},
      {"NOTA-CODE inside a group is a code",
       "C1\t|\\\nNOTA-CODE\t| |- x A\nC3\t|/\n",
       {{"A", "C1, NOTA-CODE, C3"}}},
      {"blank lines inside a group",
       "C1\t|\\\n\nC2\t| |_\n\n \nC3\t| | y Bomb\n\nC4\t|/\n",
       {{"Bomb", "C1, C2, C3, C4"}}},
      {"a code alone keeps the tail before it",
       "C1\t|\\\nC2\t| |- x Laser\nC3\nC4\t|/\n",
       {{"Laser", "C1, C2, C3, C4"}}},
      {"the tail persists into the next group",
       "C1\t|\\\nC2\t|/\nD1\t|\\\nD2\nD3\t- x\n",
       {{"|\\", "C1, C2"}, {"|\\", "D1, D2"}, {"x", "D3"}}},
      {"a group of many codes", many, {{"Opt", many_codes}}},
  });
}

TEST(PatReaderTest, SkipLineWithAnOpenerMarkOpensNothing) {
  check({
      {"a pair closer read as a first line", "NOTA-CODE\t\\_\nC2\t/ x Name\n", {{"x Name", "C2"}}},
      {"a member line read as a first line",
       "NOTA-CODE\t|\\\nC2\t| |- y Opt\n",
       {{"|- y Opt", "C2"}}},
  });
}

}  // namespace

// What the reader tells an observer of each scan: the role, the fields
// the scan filled and those it left holding earlier lines' values
// (bracketed below), and where it stopped.
class ScanLog : public ReadingObserver {
 public:
  void line_scanned(const Scan& scan) override {
    static const char* const kRoles[] = {"skip",        "single",     "pair opener", "group opener",
                                         "pair closer", "group line", "member line", "branch line"};
    std::string entry = std::string(kRoles[static_cast<int>(scan.role)]) + " stopped at " +
                        std::to_string(scan.outcome.stop_step) + "," +
                        std::to_string(scan.outcome.stop_at) + ":";
    for (std::size_t i = 0; i < scan.fields.size(); ++i) {
      const std::string field(scan.fields[i]);
      entry += scan.filled(i) ? " " + field : " [" + field + "]";
    }
    log.push_back(entry);
  }
  std::vector<std::string> log;
};

TEST(PatReaderTest, TellsAnObserverHowEachLineWasScanned) {
  using std::string_literals::operator""s;
  const std::string list =
      "A1\t- One\nB2\n\nC1\t\\_ P\nC2\t- P\nG1\t|\\ W\nG2\t| |- x L\nG3\nG4\t|/\nN\0x\n"s;
  const std::vector<std::string> expected = {
      "single stopped at 4,8: A1 - One",        "single stopped at 1,2: B2 [-] [One]",
      "pair opener stopped at 4,7: C1 \\_ P",   "pair closer stopped at 2,3: C2 [-] [\\_]",
      "group opener stopped at 4,7: G1 |\\ W",  "group line stopped at 3,11: G2 | |- x L",
      "member line stopped at 9,11: G2 x L",    "group line stopped at 2,2: G3 [| |- x L]",
      "member line stopped at 2,2: G3 [x] [L]", "group line stopped at 3,5: G4 |/",
      "single stopped at 1,1: N [x] [L]",
  };
  for (std::size_t block_size : {std::size_t{1}, std::size_t{7}, TextInput::kBlockSize}) {
    SCOPED_TRACE(testing::Message() << "block " << block_size);
    MemorySource source(list);
    TextInput input(source, block_size);
    ScanLog observer;
    PatReader reader(input, &observer);
    while (reader.next()) {
    }
    EXPECT_EQ(observer.log, expected);
  }
}
