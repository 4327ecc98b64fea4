#include "pat/finding.h"

#include <string>

#include "pat/pat_reader.h"

namespace {

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string more_lines(std::uint64_t count) {
  if (count == 0) return "no more lines";
  return counted(count, "more line", "more lines");
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

const char* what_follows(const Finding& finding) {
  return finding.only_white_space ? "white space" : "text";
}

std::string entry_opened(const Finding& finding) {
  return std::string(finding.in_group ? "group" : "pair") + " opened on line " +
         std::to_string(finding.opener_line);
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
    case FindingKind::kZeroByte:
      return "zero byte at column " + std::to_string(finding.column) +
             ": the rest of the line was not read";
    case FindingKind::kLoneCr:
      return "CR without LF at column " + std::to_string(finding.column) +
             ": a CR alone does not end a line" +
             (finding.more > 0 ? ", nor do the " + std::to_string(finding.more) + " more in it"
                               : "");
    case FindingKind::kEndMark:
      return "0x1A byte at column " + std::to_string(finding.column) + " ends the list: the " +
             counted(finding.bytes_unread, "byte", "bytes") + " after it " +
             (finding.bytes_unread == 1 ? "was" : "were") + " not read" +
             (finding.lines_unread > 0
                  ? " (" + counted(finding.lines_unread, "more line", "more lines") + ")"
                  : "");
    case FindingKind::kCodeOnly:
      return "cheat has no name of its own: the line holds only a code, and the cheat takes the "
             "name before it";
    case FindingKind::kMarkerOnly:
      return "cheat has no name of its own: nothing follows the marker " + quoted(finding.words) +
             ", and the cheat is named " + quoted(finding.name);
    case FindingKind::kTreeMarkName:
      return "cheat is named " + quoted(finding.name) + ", a tree mark";
    case FindingKind::kWordMarker:
      return "the word " + quoted(finding.words) +
             " was taken as the marker before the name: the line's name is " + quoted(finding.name);
    case FindingKind::kGluedMark: {
      const bool pair = finding.words.starts_with(pat_marks::kPairOpener);
      return quoted(finding.words) + " opens no " + (pair ? "pair" : "group") + ", as " +
             quoted(pair ? pat_marks::kPairOpener : pat_marks::kGroupOpener) +
             " is glued to text: the line is a single cheat named " + quoted(finding.name);
    }
    case FindingKind::kMarkWithoutEntry: {
      const bool pair = finding.words == pat_marks::kPairCloser;
      return quoted(finding.words) + " marks " +
             (pair ? "a pair's second line, but no pair is open"
                   : "a line of a group, but no group is open") +
             ": the line is a single cheat named " + quoted(finding.name);
    }
    case FindingKind::kOddCode:
      return "code " + quoted(finding.words) + " has " +
             (finding.outside_ascii ? "bytes outside ASCII" : "no letter or digit") +
             ", but is taken as a code";
    case FindingKind::kSkipCodeMisspelt:
      return quoted(finding.words) +
             " is not \"NOTA-CODE\", which alone marks a line without a cheat: the line is read "
             "as a cheat";
    case FindingKind::kSkipCodeInEntry:
      return "\"NOTA-CODE\" is taken as a code of the " + entry_opened(finding);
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
    case FindingKind::kOpenerInGroup:
      return "\"|\\\" inside the group opened on line " + std::to_string(finding.opener_line) +
             " opens no group: the line is one of the group's, and " +
             (finding.closer_line != 0
                  ? "the \"|/\" on line " + std::to_string(finding.closer_line) + " closes it"
                  : std::string("the end of the list closes it"));
    case FindingKind::kUnmarkedGroupLine:
      return "line has none of the marks of the group opened on line " +
             std::to_string(finding.opener_line) + ": its code is taken, and its text " +
             quoted(finding.words) + " is not used";
    case FindingKind::kGroupClosedByEnd:
      return "group opened here is closed by the end of the list, not by a \"|/\" line: it took "
             "the codes of " +
             more_lines(finding.lines_taken);
  }
  return "";
}
