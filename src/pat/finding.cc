#include "pat/finding.h"

#include <string>

namespace {

std::string more_lines(std::uint64_t count) {
  if (count == 0) return "no more lines";
  return std::to_string(count) + (count == 1 ? " more line" : " more lines");
}

const char* what_follows(const Finding& finding) {
  return finding.only_white_space ? "white space" : "text";
}

}  // namespace

std::string_view shown_text(std::string_view line) {
  if (line.size() <= kShownTextSize) return line;
  std::size_t size = kShownTextSize;
  // Back over the continuation bytes (10xxxxxx) of a character cut short:
  // at most three of them.
  for (int i = 0; i < 3 && (static_cast<unsigned char>(line[size]) & 0xC0) == 0x80; ++i) --size;
  return line.substr(0, size);
}

std::string describe(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::kByteOrderMark:
      return "byte-order mark (EF BB BF) passed over: the list starts after it";
    case FindingKind::kZeroByte:
      return "zero byte at column " + std::to_string(finding.column) +
             ": the rest of the line was not read";
    case FindingKind::kCodeOnly:
      return "cheat has no name of its own: the line holds only a code, and the cheat takes the "
             "name before it";
    case FindingKind::kTreeMarkName:
      return "cheat is named \"" + std::string(finding.name) + "\", a tree mark";
    case FindingKind::kPairWithoutSlash:
      return "line has no \"/\" mark, but the pair opened on line " +
             std::to_string(finding.opener_line) + " took its code all the same";
    case FindingKind::kPairWithoutSecondLine:
      return "pair opened here has no second line: the list ends first";
    case FindingKind::kCloserWithMore:
      return std::string("\"|/\" with ") + what_follows(finding) +
             " after it does not close the group: the group goes on";
    case FindingKind::kBranchMarkWithMore:
      return std::string("\"| |_\" with ") + what_follows(finding) +
             " after it is not a branch mark: the next line is not its branch line";
    case FindingKind::kGroupClosedByEnd:
      return "group opened here is closed by the end of the list, not by a \"|/\" line: it took "
             "the codes of " +
             more_lines(finding.lines_taken);
  }
  return "";
}
