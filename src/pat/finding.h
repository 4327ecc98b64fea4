#ifndef CHTCONV_PAT_FINDING_H_
#define CHTCONV_PAT_FINDING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// A fact about how a PAT list was read that makes its cheat file differ
// from what the author most likely meant. Each is about the reading, never
// a guess about the codes. The one definition of every finding, for the
// program's --check and for the web page: one struct a kind, holding what
// its words need, with the kind's name (stable: an author looks it up, a CI
// counts it) and a line on how to mend the list. Texts quoted from the list
// are its own bytes; marks are the reader's (pat_marks).
namespace findings {

// The rest of a line after a zero byte was not read.
struct ZeroByte {
  static constexpr std::string_view kName = "zero-byte";
  static constexpr std::string_view kMend = "Remove the zero byte: save the list again as text.";
};
// A CR without LF, which ends no line.
struct LoneCr {
  static constexpr std::string_view kName = "lone-cr";
  static constexpr std::string_view kMend =
      "End every line with CR LF or LF alone: save the list again in a text editor.";

  std::uint64_t more = 0;  // more CRs alone in the line
};
// A 0x1A byte ended the list before its end.
struct EndMark {
  static constexpr std::string_view kName = "eof-mark";
  static constexpr std::string_view kMend =
      "Remove the 0x1A byte, so that the lines after it are read.";

  std::uint64_t bytes_unread = 0;
  std::uint64_t lines_unread = 0;  // the lines those bytes hold
};
// A cheat's line holds only a code: it takes the name before it.
struct CodeOnly {
  static constexpr std::string_view kName = "code-only";
  static constexpr std::string_view kMend = "Write a marker and the cheat's name after the code.";
};
// A cheat's line holds a code and a marker: it is named by the marker.
struct MarkerOnly {
  static constexpr std::string_view kName = "marker-only";
  static constexpr std::string_view kMend = "Write the cheat's name after the marker.";

  std::string marker;
};
// A cheat is named by a tree mark.
struct TreeMarkName {
  static constexpr std::string_view kName = "tree-mark-name";
  static constexpr std::string_view kMend =
      "Give the line that names the cheat (a pair's second line, a group's member or branch line) "
      "a marker and a name.";

  std::string name;
};
// A word was taken as the marker, and the name starts after it.
struct WordMarker {
  static constexpr std::string_view kName = "word-marker";
  static constexpr std::string_view kMend =
      "Write a marker, such as -, between the code and the name.";

  std::string word;
  std::string name;
};
// A token that looks like the line's code was taken as the marker: that
// code is lost.
struct CodeAsMarker {
  static constexpr std::string_view kName = "code-as-marker";
  static constexpr std::string_view kMend =
      "Put each code on a line of its own, tied as a pair or a group.";

  std::string code;
  std::string name;
};
// A marker glued to the name: the two are read as one token.
struct GluedMarker {
  static constexpr std::string_view kName = "glued-marker";
  static constexpr std::string_view kMend = "Put a blank between the marker and the name.";

  std::string marker;  // the marker's character
  std::string token;   // the marker and the text glued to it
  std::string name;    // the line's name
};
// A name that starts with a marker: the marker before it was doubled, or
// is a mark's piece.
struct MarkerInName {
  static constexpr std::string_view kName = "marker-in-name";
  static constexpr std::string_view kMend = "Write the marker, or the mark, once.";

  std::string marker;  // what was taken as the marker
  std::string name;
};
// "\_" or "|\" glued to text, which opens nothing.
struct GluedOpener {
  static constexpr std::string_view kName = "glued-opener";
  static constexpr std::string_view kMend = "Put a blank between the mark and what follows it.";

  std::string_view mark;
  std::string token;
  std::string name;
};
// A pair's or group's mark on a line read as a single cheat.
struct MarkWithoutEntry {
  static constexpr std::string_view kName = "mark-without-entry";
  static constexpr std::string_view kMend =
      "Open the pair or group on the line before, or remove the mark.";

  std::string_view mark;
  std::string name;
};
// A code with no letter or digit, or with bytes outside ASCII.
struct OddCode {
  static constexpr std::string_view kName = "odd-code";
  static constexpr std::string_view kMend =
      "Start a line that holds no cheat with NOTA-CODE, or mend the code.";

  std::string code;
  bool outside_ascii = false;
};
// NOTA-CODE in other letters' case or with another hyphen.
struct SkipCodeMisspelt {
  static constexpr std::string_view kName = "misspelt-nota-code";
  static constexpr std::string_view kMend = "Write NOTA-CODE in capitals, with its hyphen.";

  std::string words;
};
// NOTA-CODE taken as a code of a pair or group.
struct SkipCodeInEntry {
  static constexpr std::string_view kName = "nota-code-in-entry";
  static constexpr std::string_view kMend = "Move the NOTA-CODE line out of the pair or group.";

  std::uint64_t opener_line = 0;
  bool in_group = false;
};
// A pair's second line has no "/" mark; its code is taken all the same.
struct PairWithoutSlash {
  static constexpr std::string_view kName = "pair-without-slash";
  static constexpr std::string_view kMend = "Write / after the code of the pair's second line.";

  std::uint64_t opener_line = 0;
};
// A pair opener on the last line.
struct PairWithoutSecondLine {
  static constexpr std::string_view kName = "pair-without-second-line";
  static constexpr std::string_view kMend = "Add the pair's second line, or remove the \\_ mark.";
};
// "|/" or "| |_" with more after it, which is then no mark.
struct MarkWithMore {
  static constexpr std::string_view kName = "mark-with-more";
  static constexpr std::string_view kMend = "Remove what follows the mark, blanks included.";

  std::string_view mark;
  bool only_white_space = false;  // what follows the mark is white space
};
// "|\" inside a group, which opens none.
struct OpenerInGroup {
  static constexpr std::string_view kName = "opener-in-group";
  static constexpr std::string_view kMend =
      "Close the group before it with a |/ line, or write | |- for |\\.";

  std::uint64_t opener_line = 0;
  std::uint64_t closer_line = 0;  // the "|/" line that closed the group; 0 for the list's end
};
// A group's line with none of its marks: its text is not used.
struct UnmarkedGroupLine {
  static constexpr std::string_view kName = "unmarked-group-line";
  static constexpr std::string_view kMend =
      "Write the group's mark after the code: | |- for a member, | | for a branch line.";

  std::uint64_t opener_line = 0;
  std::string text;
};
// A line of a group that holds only a code after a branch line: it takes
// the branch mark that line left, and the next line is its branch line.
struct CodeOnlyAfterBranch {
  static constexpr std::string_view kName = "code-only-after-branch";
  static constexpr std::string_view kMend =
      "Write | |- and a marker and name after the code, or remove the line.";
};
// A member or branch line of a group that gives no name.
struct NamelessLine {
  static constexpr std::string_view kName = "nameless-group-line";
  static constexpr std::string_view kMend = "Write a marker and the name after the mark.";

  std::string_view mark;
  std::string marker;  // the marker nothing follows; empty where nothing follows the mark
};
// A TAB inside a name, which ends no line.
struct TabInText {
  static constexpr std::string_view kName = "tab-in-name";
  static constexpr std::string_view kMend =
      "Where a line end was lost, break the line at the TAB; otherwise write a blank for the TAB.";

  std::string text;
};
// A line in another encoding than the list's other lines outside ASCII.
struct OtherEncoding {
  static constexpr std::string_view kName = "other-encoding";
  static constexpr std::string_view kMend =
      "Save the line in the encoding of the list's other lines: type its text again there, or "
      "convert the whole list to one encoding, such as UTF-8.";

  bool utf8 = false;  // the line is UTF-8, the others are not
};
// The start of a line, a code of the line's shape (or NOTA-CODE) and the
// marker or mark after it, inside a line's text: a line end lost where
// blanks separate the fields.
struct LineStartInText {
  static constexpr std::string_view kName = "line-start-in-name";
  static constexpr std::string_view kMend =
      "Break the line before the code (or NOTA-CODE) inside it, so that each line has its own.";

  std::string start;  // the code and the marker, as the list writes them
  std::string text;   // the text they are inside
};
// A code like none of the list's other codes: most often the rest of a
// name whose line was split.
struct UnlikeCode {
  static constexpr std::string_view kName = "unlike-code";
  static constexpr std::string_view kMend =
      "Join the line to the end of the line before it, whose name it most likely continues, or "
      "write the code the line lacks.";

  std::string code;
  std::size_t shortest_other = 0;  // the shortest of the others, where it is the code's length
                                   // that is unlike; 0 where it is its small letters
};
// A marker followed by a space that is no white space to the reading (an
// ideographic or a no-break space): the two and the name are one token.
struct SpaceAfterMarker {
  static constexpr std::string_view kName = "odd-space-after-marker";
  static constexpr std::string_view kMend =
      "Write a blank or a TAB between the marker and the name.";

  std::string marker;
  bool ideographic = false;  // U+3000; else U+00A0
  std::string token;         // the marker and the text glued to it
  std::string name;          // the line's name
};
// A marker glued to the end of the code: the code takes it.
struct MarkerOnCode {
  static constexpr std::string_view kName = "marker-on-code";
  static constexpr std::string_view kMend =
      "Write a blank or a TAB between the code and the marker.";

  std::string marker;
  std::string code;
};
// A line the same as the line before it: pasted twice.
struct RepeatedLine {
  static constexpr std::string_view kName = "repeated-line";
  static constexpr std::string_view kMend = "Remove the line pasted twice.";

  std::uint64_t previous_line = 0;
  std::uint64_t opener_line = 0;  // the pair's or group's it is a line of; 0 for a cheat of its own
  bool in_group = false;
};
// A group that the end of the list closed.
struct GroupClosedByEnd {
  static constexpr std::string_view kName = "group-closed-by-end";
  static constexpr std::string_view kMend = "Write |/ after the code of the group's last line.";

  std::uint64_t lines_taken = 0;  // lines after the opener taken
};

}  // namespace findings

using FindingFacts =
    std::variant<findings::ZeroByte, findings::LoneCr, findings::EndMark, findings::CodeOnly,
                 findings::MarkerOnly, findings::TreeMarkName, findings::WordMarker,
                 findings::CodeAsMarker, findings::GluedMarker, findings::MarkerInName,
                 findings::GluedOpener, findings::MarkWithoutEntry, findings::OddCode,
                 findings::SkipCodeMisspelt, findings::SkipCodeInEntry, findings::PairWithoutSlash,
                 findings::PairWithoutSecondLine, findings::MarkWithMore, findings::OpenerInGroup,
                 findings::UnmarkedGroupLine, findings::CodeOnlyAfterBranch, findings::NamelessLine,
                 findings::TabInText, findings::GroupClosedByEnd, findings::OtherEncoding,
                 findings::LineStartInText, findings::UnlikeCode, findings::SpaceAfterMarker,
                 findings::MarkerOnCode, findings::RepeatedLine>;

struct Finding {
  std::uint64_t line = 0;    // the physical line, from 1, counted by line feeds
  std::uint64_t column = 0;  // the byte of the line where the mistake starts, from 1
  std::string text;          // the line's text, at most kShownTextSize bytes of it (shown_text)
  FindingFacts facts;
};

// How much of a line a finding carries: enough to recognise the line.
inline constexpr std::size_t kShownTextSize = 100;

// The first kShownTextSize bytes of `line`, or fewer so as not to cut a
// UTF-8 character.
std::string_view shown_text(std::string_view line);

// What happened, in words: the message after "FILE:LINE:COLUMN: ".
std::string describe(const Finding& finding);

// The name of the finding's kind, such as "word-marker".
std::string_view kind_name(const Finding& finding);

// How to mend the list, in a line.
std::string_view mend(const Finding& finding);

#endif  // CHTCONV_PAT_FINDING_H_
