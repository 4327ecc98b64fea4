// --check on clean lists written in the styles list authors use: every
// combination of separators, aligned columns, white space at the ends of
// lines, blank lines, headers, markers, names, shapes of codes and
// encodings gives no finding, and each list's cheat file is exactly the
// one its author meant.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pat/list_check.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"

namespace {

// A cheat as its author means it.
struct Meant {
  std::string name;
  std::string codes;
  bool operator==(const Meant&) const = default;
};

// One style of writing a list, each choice made once for the whole list,
// as an author keeps to a habit.
struct Style {
  bool tabs = false;           // TABs between fields, else runs of blanks
  bool aligned = false;        // the fields after the code start at one column
  bool trailing = false;       // blanks and TABs at the end of lines
  bool blank_lines = false;    // a blank line after some entries
  bool headers = false;        // NOTA-CODE lines as headers and comments
  bool crlf = false;           // CR LF line ends, else LF
  bool final_line_end = true;  // the last line ends with one
  int marker = 0;              // index into kMarkers
  int shapes = 1;              // how many shapes of codes the list mixes, 1 to 3
  int encoding = 0;            // index into kNames: the script and encoding of the names
};

// A code list: `codes`, then ", " and `code`.
std::string joined(std::string codes, const std::string& code) {
  codes += ", ";
  codes += code;
  return codes;
}

const std::vector<std::string> kMarkers = {
    "-", "x", "*", "+", ">", "\xE3\x83\xBB", "--", "\xE2\x80\x93", "\xEF\xBC\x8D"};

// Codes of several shapes, with a number to make each different.
const std::vector<std::string> kShapes = {"FF0100:%04X", "80A1B2C3:%04X", "AAAA-%04X",
                                          "D001%04X",    "79e2-%04x",     "ff%04x:0001"};

// Names in several scripts and encodings; the first are ASCII and start
// with punctuation or digits.
const std::vector<std::vector<std::string>> kNames = {
    {"(M) Must be on", "[P1] Infinite HP", "#1 Moon jump", "100% items", "+99 potions",
     "-50% damage", "!! Use with care", "\"Hard\" mode", "1P/2P max", "Lv.99 party"},
    // UTF-8: Greek, Korean, Chinese, Japanese, Russian.
    {"\xCE\x96\xCF\x89\xCE\xAE \xCE\xAC\xCF\x80\xCE\xB5\xCE\xB9\xCF\x81\xCE\xB7",
     "\xED\x95\x9C \xEB\xB0\xA9\xEC\x97\x90 \xEA\xB2\xA9\xED\x8C\x8C",
     "\xE9\x87\x91\xE9\x92\xB1\xE6\x9C\x80\xE5\xA4\xA7",
     "\xE7\x84\xA1\xE6\x95\xB5\xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89",
     "\xD0\x91\xD0\xB5\xD1\x81\xD1\x81\xD0\xBC\xD0\xB5\xD1\x80\xD1\x82\xD0\xB8\xD0\xB5"},
    // windows-1251, windows-1252 and windows-1253.
    {"\xC1\xE5\xF1\xEA\xEE\xED\xE5\xF7\xED\xFB\xE5 \xE6\xE8\xE7\xED\xE8",
     "Vies illimit\xE9"
     "es",
     "M\xE4\xF7\xE7\xE1\xFC\xE1 \xEB\xE5\xF6\xF4\xDC"},
    // Shift_JIS, GBK and EUC-KR.
    {"\x96\xB3\x93\x47\x83\x82\x81\x5B\x83\x68", "\xBD\xF0\xC7\xAE\xD7\xEE\xB4\xF3",
     "\xC7\xD1 \xB9\xE6\xBF\xA1 \xB0\xDD\xC6\xC4"},
};

class StyledList {
 public:
  StyledList(const Style& style, unsigned seed) : style_(style), random_(seed) {}

  // The list's bytes, and the cheats it means.
  std::pair<std::string, std::vector<Meant>> make() {
    if (style_.headers) line("NOTA-CODE", "- Cheats for the game", true);
    const int entries = pick(4, 14);
    for (int entry = 0; entry < entries; ++entry) {
      const int kind = pick(0, 9);
      if (style_.headers && kind == 0) {
        line("NOTA-CODE", marker() + " " + name(), true);
        continue;
      }
      const std::string meant_name = name();
      if (kind == 1) {
        const std::string first = code();
        const std::string second = code();
        line(first, "\\_ " + other_text(), true);
        line(second, "/ " + marker() + " " + meant_name, true);
        meant_.push_back({meant_name, joined(first, second)});
      } else if (kind == 2) {
        std::string codes = code();
        line(codes, "|\\ " + other_text(), true);
        const int members = pick(1, 3);
        for (int member = 0; member < members; ++member) {
          const std::string member_code = code();
          const bool last = member + 1 == members;
          const std::string member_name = last ? meant_name : name();
          if (pick(0, 1) == 0) {
            line(member_code, "| |- " + marker() + " " + member_name, true);
            codes = joined(codes, member_code);
          } else {
            const std::string branch_code = code();
            // The branch mark must be exact: nothing at its end.
            line(member_code, "| |_", false);
            line(branch_code, "| | " + marker() + " " + member_name, true);
            codes = joined(joined(codes, member_code), branch_code);
          }
        }
        const std::string closer = code();
        line(closer, "|/", false);  // the closer must be exact too
        meant_.push_back({meant_name, joined(codes, closer)});
      } else {
        const std::string single = code();
        line(single, marker() + " " + meant_name, true);
        meant_.push_back({meant_name, single});
      }
      if (style_.blank_lines && pick(0, 2) == 0) text_ += pick(0, 1) == 0 ? end() : "  \t" + end();
    }
    if (!style_.final_line_end) text_.resize(text_.size() - end().size());
    return {std::move(text_), std::move(meant_)};
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string end() const { return style_.crlf ? "\r\n" : "\n"; }

  // A line: its code, the separator, and the rest, with white space at its
  // end where the style has it and the line allows it.
  void line(const std::string& code, const std::string& rest, bool may_trail) {
    text_ += code;
    if (style_.aligned) {
      const std::size_t column = 16;
      text_ +=
          style_.tabs ? "\t" : std::string(column > code.size() ? column - code.size() : 1, ' ');
      if (style_.tabs && code.size() < 8) text_ += '\t';
    } else {
      text_ += style_.tabs ? "\t" : std::string(static_cast<std::size_t>(pick(1, 3)), ' ');
    }
    text_ += rest;
    if (style_.trailing && may_trail) text_ += pick(0, 1) == 0 ? "\t" : " \t  ";
    text_ += end();
  }

  std::string code() {
    const std::string& shape = kShapes[static_cast<std::size_t>(pick(0, style_.shapes - 1)) * 2 +
                                       static_cast<std::size_t>(serial_ % 2)];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, shape.c_str(), ++serial_);
    return buffer;
  }

  std::string marker() { return kMarkers[static_cast<std::size_t>(style_.marker)]; }

  std::string name() {
    const auto& names = kNames[static_cast<std::size_t>(style_.encoding)];
    std::string name = names[static_cast<std::size_t>(pick(0, static_cast<int>(names.size()) - 1))];
    // Names of every script mixed with ASCII ones, some of them long.
    if (pick(0, 3) == 0) name = kNames[0][static_cast<std::size_t>(pick(0, 9))];
    if (pick(0, 9) == 0) name += std::string(300, 'z') + " end";
    return name;
  }

  // What authors write after an opener's mark, which is not read.
  std::string other_text() {
    std::string name = this->name();
    switch (pick(0, 2)) {
      case 0:
        return name;
      case 1:
        return marker() + "\t" + name;
      default:
        return "x\t" + name + "\t";
    }
  }

  Style style_;
  std::mt19937 random_;
  std::string text_;
  std::vector<Meant> meant_;
  int serial_ = 0;
};

// The cheats the reader reads, with the white space at the end of a name,
// which no emulator shows, left out.
std::vector<Meant> read(const std::string& list) {
  MemorySource source(list);
  TextInput input(source);
  PatReader reader(input);
  std::vector<Meant> cheats;
  while (reader.next()) {
    std::string_view name = reader.name();
    while (!name.empty() && is_scan_space(name.back())) name.remove_suffix(1);
    cheats.push_back({std::string(name), std::string(reader.codes())});
  }
  return cheats;
}

std::vector<std::string> findings_of(const std::string& list) {
  MemorySource source(list);
  std::vector<std::string> seen;
  check_list(source, [&](const Finding& f) {
    seen.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + describe(f));
  });
  return seen;
}

TEST(ListCheckStylesTest, CleanListsInEveryStyleGiveNoFinding) {
  unsigned seed = 0;
  // Every combination of the layout's choices, each with every marker,
  // shape count and encoding in turn.
  for (int layout = 0; layout < (1 << 7); ++layout) {
    for (int variant = 0; variant < 12; ++variant) {
      Style style;
      style.tabs = (layout & 1) != 0;
      style.aligned = (layout & 2) != 0;
      style.trailing = (layout & 4) != 0;
      style.blank_lines = (layout & 8) != 0;
      style.headers = (layout & 16) != 0;
      style.crlf = (layout & 32) != 0;
      style.final_line_end = (layout & 64) == 0;
      style.marker = (layout + variant) % static_cast<int>(kMarkers.size());
      style.shapes = 1 + variant % 3;
      style.encoding = variant % static_cast<int>(kNames.size());
      const auto [list, meant] = StyledList(style, ++seed).make();
      ASSERT_EQ(read(list), meant) << list;
      EXPECT_EQ(findings_of(list), std::vector<std::string>{}) << list;
    }
  }
}

}  // namespace
