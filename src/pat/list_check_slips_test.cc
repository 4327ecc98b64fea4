// --check as a list author meets it: clean, realistic lists give no
// finding, and a single typing slip that changes the cheat file is told
// of on the lines of the entry it touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "converter.h"
#include "pat/list_check.h"
#include "text/byte_stream.h"

namespace {

// A line of a list, in its parts: the code, a tree mark, a marker and a
// name, each left out where empty.
struct Line {
  std::string code;
  std::string mark;
  std::string marker;
  std::string name;
  std::size_t entry = 0;  // the entry the line belongs to, from 0

  std::string text() const {
    std::string rest;
    for (const std::string* part : {&mark, &marker, &name}) {
      if (part->empty()) continue;
      if (!rest.empty()) rest += ' ';
      rest += *part;
    }
    return code + '\t' + rest;
  }
};

// Builds random lists that give no finding; within one standard library, the same seed always
// builds the same list, so a failing seed can be rerun.
class ListMaker {
 public:
  explicit ListMaker(unsigned seed) : random_(seed) {}

  std::vector<Line> list() {
    std::vector<Line> lines;
    // Both bounds are inclusive, so a list has 5 to 25 entries, and a pair or group entry adds
    // more lines than one.
    const int entries = pick(5, 25);
    for (int entry = 0; entry < entries; ++entry) add_entry(lines, static_cast<std::size_t>(entry));
    return lines;
  }

 private:
  // Both ends are inclusive: pick(0, 15) can return 0 or 15.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Always "FF", four hex digits, a colon and four more, e.g. "FF0A1B:C2D3", so every made code
  // has the same shape and no code stands out from the ones before it.
  std::string code() {
    static const char kHex[] = "0123456789ABCDEF";
    std::string code = "FF";
    for (int i = 0; i < 4; ++i) code += kHex[pick(0, 15)];
    code += ':';
    for (int i = 0; i < 4; ++i) code += kHex[pick(0, 15)];
    return code;
  }

  // One to three words joined by single blanks, so a name with more than one word has a blank for
  // the split-name slip to use.
  std::string name() {
    static const std::vector<std::string> kWords = {
        "Infinite", "Max",   "Unlimited", "Always", "Moon",  "Jump",  "Health", "Lives",
        "Ammo",     "Time",  "Energy",    "Money",  "Power", "Keys",  "Level",  "Select",
        "Stage",    "Speed", "Weapon",    "Laser",  "1P",    "2P",    "Boss",   "Debug",
        "Menu",     "Score", "Credits",   "Items",  "Armor", "Magic", "Homing", "Bomb"};
    std::string name;
    for (int n = pick(1, 3); n > 0; --n) {
      if (!name.empty()) name += ' ';
      name += kWords[static_cast<std::size_t>(pick(0, static_cast<int>(kWords.size()) - 1))];
    }
    return name;
  }

  void add_entry(std::vector<Line>& lines, std::size_t entry) {
    // With kind from 0 to 99: 0-7 is a NOTA-CODE single, 8-19 a pair, 20-31 a group, and the
    // remaining 68 a coded single.
    const int kind = pick(0, 99);
    if (kind < 8) {
      // This is the only kind that has no hex code, which the NOTA-CODE slips need.
      lines.push_back({"NOTA-CODE", "", "-", name(), entry});
    } else if (kind < 20) {
      const std::string pair_name = name();
      // Both lines of the pair carry the same name; the closer takes the "-" marker and the opener
      // takes none.
      lines.push_back({code(), "\\_", "", pair_name, entry});
      lines.push_back({code(), "/", "-", pair_name, entry});
    } else if (kind < 32) {
      lines.push_back({code(), "|\\", "", name(), entry});
      // One to three members, each either a "| |-" line with marker "x" or a "| |_" code-only line
      // followed by a "| |" line with marker "y".
      for (int n = pick(1, 3); n > 0; --n) {
        if (pick(0, 1) == 0) {
          lines.push_back({code(), "| |-", "x", name(), entry});
        } else {
          lines.push_back({code(), "| |_", "", "", entry});
          lines.push_back({code(), "| |", "y", name(), entry});
        }
      }
      // The group is closed by a line that holds only a code and the "|/" mark.
      lines.push_back({code(), "|/", "", "", entry});
    } else {
      lines.push_back({code(), "", "-", name(), entry});
    }
  }

  std::mt19937 random_;
};

// Each line, the last one too, ends in CR LF.
std::string joined(const std::vector<std::string>& lines) {
  std::string list;
  for (const std::string& line : lines) list += line + "\r\n";
  return list;
}

std::vector<std::string> texts(const std::vector<Line>& lines) {
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const Line& line : lines) texts.push_back(line.text());
  return texts;
}

// Converts with default options and fails the test unless the conversion finishes; the observer,
// when given, watches that same reading.
std::string converted(const std::string& list, ReadingObserver* observer = nullptr) {
  MemorySource source(list);
  MemorySink sink;
  EXPECT_EQ(convert(source, sink, {}, observer), ConvertResult::kDone);
  return std::string(sink.bytes());
}

// Collects the line number of each finding in the order it is reported; an empty result means the
// check found nothing.
std::vector<std::uint64_t> finding_lines(const std::string& list) {
  MemorySource source(list);
  std::vector<std::uint64_t> lines;
  check_list(source, [&](const Finding& finding) { lines.push_back(finding.line); });
  return lines;
}

// A slip made on line `at` of a list: the list's lines after it, or nothing
// where it can't be made there.
using SlipFunction =
    std::function<std::optional<std::vector<std::string>>(std::vector<Line>, std::size_t at)>;

struct Slip {
  const char* what;
  SlipFunction make;
  bool joins_next_line = false;
  bool adds_line = false;  // a line after the slipped one, which the entry takes
};

// A slip that changes one part of one line; nothing where it changes
// nothing.
Slip part_slip(const char* what, const std::function<bool(Line&)>& change) {
  // `lines` is a copy, so only this slip's list changes; the result is nullopt if the change
  // declines or leaves the text as it was, and the slip is then skipped at this line.
  return {what, [change](std::vector<Line> lines, std::size_t at) {
            const std::string before = lines[at].text();
            if (!change(lines[at]) || lines[at].text() == before) {
              return std::optional<std::vector<std::string>>();
            }
            return std::optional(texts(lines));
          }};
}

// Replaces the first `from` in `text` with `to`: false where there is none.
bool replace(std::string& text, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so a mark like "| |" loses just one blank.
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

std::vector<Slip> slips() {
  return {
      part_slip("mark dropped", [](Line& l) { return !std::exchange(l.mark, "").empty(); }),
      part_slip("mark doubled",
                [](Line& l) { return !l.mark.empty() && (l.mark += " " + l.mark, true); }),
      part_slip("mark glued to what follows",
                [](Line& l) {
                  // Joins the mark to the marker if there is one, else to the name: mark "\_" and
                  // name "Moon Jump" become "\_Moon Jump".
                  if (l.mark.empty() || (l.marker.empty() && l.name.empty())) return false;
                  std::string& next = l.marker.empty() ? l.name : l.marker;
                  next = l.mark + next;
                  l.mark.clear();
                  return true;
                }),
      part_slip("mark's slashes swapped",
                [](Line& l) { return replace(l.mark, "\\", "/") || replace(l.mark, "/", "\\"); }),
      part_slip("mark's hyphen or underscore swapped",
                [](Line& l) { return replace(l.mark, "-", "_") || replace(l.mark, "_", "-"); }),
      part_slip("mark's blank dropped", [](Line& l) { return replace(l.mark, " ", ""); }),
      part_slip("marker dropped", [](Line& l) { return !std::exchange(l.marker, "").empty(); }),
      part_slip("marker doubled",
                [](Line& l) { return !l.marker.empty() && (l.marker += " " + l.marker, true); }),
      part_slip("marker glued to the name",
                [](Line& l) {
                  // "-" and "Moon" become the name "-Moon", with no blank left between them.
                  if (l.marker.empty() || l.name.empty()) return false;
                  l.name = l.marker + l.name;
                  l.marker.clear();
                  return true;
                }),
      part_slip("code dropped", [](Line& l) { return !std::exchange(l.code, "").empty(); }),
      part_slip("code doubled", [](Line& l) { return (l.code += " " + l.code, true); }),
      part_slip("NOTA-CODE in small letters",
                [](Line& l) { return l.code == "NOTA-CODE" && (l.code = "nota-code", true); }),
      part_slip("NOTA-CODE with a blank",
                [](Line& l) { return l.code == "NOTA-CODE" && (l.code = "NOTA CODE", true); }),
      part_slip("marker glued to the code",
                [](Line& l) {
                  // Only for lines with a marker and no mark: code "FF0A1B:C2D3" and marker "-"
                  // become "FF0A1B:C2D3-".
                  if (!l.mark.empty() || l.marker.empty()) return false;
                  l.code += std::exchange(l.marker, "");
                  return true;
                }),
      part_slip("marker and name joined by an ideographic space",
                [](Line& l) {
                  // The marker stays in the text, but the ASCII blank before the name becomes this
                  // multi-byte space.
                  if (l.marker.empty() || l.name.empty()) return false;
                  l.name = std::exchange(l.marker, "") + "\xE3\x80\x80" + l.name;
                  return true;
                }),
      {"line pasted twice",
       [](const std::vector<Line>& lines, std::size_t at) {
         // The copy goes in at `at`, so the original moves down one line and its entry grows by a
         // line (adds_line).
         std::vector<std::string> after = texts(lines);
         after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), after[at]);
         return std::optional(after);
       },
       false, true},
      {"line split inside a name",
       [](const std::vector<Line>& lines, std::size_t at) {
         // Only names with a blank can be split; the split is at the first blank.
         const std::size_t blank = lines[at].name.find(' ');
         if (blank == std::string::npos) return std::optional<std::vector<std::string>>();
         // The name is the last part of text(), so trimming the rest plus its blank works:
         // "...\tMoon Jump Lives" keeps "...\tMoon" and the next line becomes "Jump Lives", with
         // no code or tab.
         std::vector<std::string> after = texts(lines);
         const std::string rest = lines[at].name.substr(blank + 1);
         after[at].resize(after[at].size() - rest.size() - 1);
         after.insert(after.begin() + static_cast<std::ptrdiff_t>(at) + 1, rest);
         return std::optional(after);
       },
       false, true},
      {"line saved in another encoding",
       [](std::vector<Line> lines, std::size_t at) {
         // Every named line gets the same prefix word, so the list as a whole reads as one
         // encoding and only line `at` differs.
         if (lines[at].name.empty()) return std::optional<std::vector<std::string>>();
         // A list of Russian names in UTF-8, with this line's in windows-1251.
         for (Line& line : lines) {
           if (!line.name.empty())
             line.name = "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD0\xB8 " + line.name;
         }
         // Swaps only the prefix word before the blank, leaving the blank and the made name
         // unchanged.
         lines[at].name.replace(0, 10, "\xC6\xE8\xE7\xED\xE8");
         return std::optional(texts(lines));
       }},
      {"line end lost where blanks separate the fields",
       [](const std::vector<Line>& lines, std::size_t at) {
         // The last line has no next line to join.
         if (at + 1 == lines.size()) return std::optional<std::vector<std::string>>();
         std::vector<std::string> after = texts(lines);
         // Every line's tab becomes two blanks, not just the joined ones, so blanks are the only
         // separator anywhere in the list.
         for (std::string& line : after) line.replace(line.find('\t'), 1, "  ");
         // The next line is glued on with nothing between, and the list gets one line shorter;
         // joins_next_line tells the test the entry now runs into the next one.
         after[at] += after[at + 1];
         after.erase(after.begin() + static_cast<std::ptrdiff_t>(at) + 1);
         return std::optional(after);
       },
       true},
      {"line end lost",
       [](const std::vector<Line>& lines, std::size_t at) {
         if (at + 1 == lines.size()) return std::optional<std::vector<std::string>>();
         std::vector<std::string> after = texts(lines);
         after[at] += after[at + 1];
         after.erase(after.begin() + static_cast<std::ptrdiff_t>(at) + 1);
         return std::optional(after);
       },
       true},
  };
}

// The lines, from 1, of an entry.
struct Lines {
  std::uint64_t first;
  std::uint64_t last;
};

// The entry a line of a made list belongs to, as it was made.
Lines made_entry(const std::vector<Line>& lines, std::size_t at) {
  const std::size_t entry = lines[at].entry;
  std::size_t first = at;
  std::size_t last = at;
  while (first > 0 && lines[first - 1].entry == entry) --first;
  while (last + 1 < lines.size() && lines[last + 1].entry == entry) ++last;
  return {first + 1, last + 1};
}

// The lines of each entry as the reader reads a list.
class EntryLines : public ReadingObserver {
 public:
  // Counts every line read, from 1, so the numbers match those a finding gives.
  void line_read(std::string_view, std::string_view) override { ++line_; }
  void line_scanned(const Scan& scan) override {
    // Only an entry's first line has one of these roles, so first_ is where the entry under way
    // began.
    if (scan.role == LineRole::kSingle || scan.role == LineRole::kPairOpener ||
        scan.role == LineRole::kGroupOpener) {
      first_ = line_;
    }
  }
  void entry_completed(std::string_view, std::string_view) override {
    // Entries are kept in the order they end, each from its first line to the line read last.
    entries_.push_back({first_, line_});
  }

  // The entry read with `line` in it, or `made` where it is in none.
  Lines around(std::uint64_t line, Lines made) const {
    // The first entry read that holds the line is merged with the made range, so a slip that moves
    // the entry's bounds still counts either way.
    for (const Lines& entry : entries_) {
      if (entry.first <= line && line <= entry.last) {
        return {std::min(made.first, entry.first), std::max(made.last, entry.last)};
      }
    }
    return made;
  }

 private:
  std::uint64_t line_ = 0;
  std::uint64_t first_ = 0;
  std::vector<Lines> entries_;
};

TEST(ListCheckSlipsTest, CleanListsGiveNoFinding) {
  // 200 seeds; on failure the whole list is printed so it can be read.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const std::string list = joined(texts(ListMaker(seed).list()));
    EXPECT_EQ(finding_lines(list), std::vector<std::uint64_t>{}) << list;
  }
}

TEST(ListCheckSlipsTest, ASlipThatChangesTheCheatFileIsToldAtItsEntry) {
  // told counts slips reported within their entry; missed counts slips reported nowhere in it.
  int told = 0;
  int missed = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const std::vector<Line> lines = ListMaker(seed).list();
    const std::string clean = joined(texts(lines));
    const std::string clean_cheats = converted(clean);
    for (const Slip& slip : slips()) {
      for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::optional<std::vector<std::string>> slipped = slip.make(lines, at);
        if (!slipped) continue;
        const std::string list = joined(*slipped);
        EntryLines read;
        // A slip that leaves the cheat file byte for byte the same need not be reported, so it is
        // not checked here.
        if (converted(list, &read) == clean_cheats) continue;
        // The entry as it was made and as it is read after the slip, which
        // may take the lines after it.
        Lines made = made_entry(lines, at);
        if (slip.joins_next_line) made.last = made_entry(lines, at + 1).last - 1;
        // The added line moves the entry's end down by one.
        if (slip.adds_line) ++made.last;
        // `at` counts from 0 and lines count from 1, hence at + 1.
        const Lines touched = read.around(at + 1, made);
        const std::vector<std::uint64_t> found = finding_lines(list);
        // One finding anywhere in the touched range is enough; findings outside it are not checked
        // here.
        const bool at_entry = std::any_of(found.begin(), found.end(), [&](std::uint64_t line) {
          return line >= touched.first && line <= touched.last;
        });
        if (at_entry) {
          ++told;
        } else if (++missed <= 10) {
          ADD_FAILURE() << slip.what << " on line " << at + 1 << ", entry on lines "
                        << touched.first << "-" << touched.last << ":\n"
                        << list;
        }
      }
    }
  }
  // The message gives the total made, so the misses can be weighed against it.
  EXPECT_EQ(missed, 0) << "of " << told + missed << " slips that change the cheat file";
}

}  // namespace
