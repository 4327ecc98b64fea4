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
// its words need. Texts quoted from the list are its own bytes; marks are
// the reader's (pat_marks).
namespace findings {

// The rest of a line after a zero byte was not read.
struct ZeroByte {};
// A CR without LF, which ends no line.
struct LoneCr {
  std::uint64_t more = 0;  // more CRs alone in the line
};
// A 0x1A byte ended the list before its end.
struct EndMark {
  std::uint64_t bytes_unread = 0;
  std::uint64_t lines_unread = 0;  // the lines those bytes hold
};
// A cheat's line holds only a code: it takes the name before it.
struct CodeOnly {};
// A cheat's line holds a code and a marker: it is named by the marker.
struct MarkerOnly {
  std::string marker;
};
// A cheat is named by a tree mark.
struct TreeMarkName {
  std::string name;
};
// A word was taken as the marker, and the name starts after it.
struct WordMarker {
  std::string word;
  std::string name;
};
// A token that looks like the line's code was taken as the marker: that
// code is lost.
struct CodeAsMarker {
  std::string code;
  std::string name;
};
// A marker glued to the name: the two are read as one token.
struct GluedMarker {
  std::string marker;  // the marker's character
  std::string token;   // the marker and the text glued to it
  std::string name;    // the line's name
};
// A name that starts with a marker: the marker before it was doubled, or
// is a mark's piece.
struct MarkerInName {
  std::string marker;  // what was taken as the marker
  std::string name;
};
// "\_" or "|\" glued to text, which opens nothing.
struct GluedOpener {
  std::string_view mark;
  std::string token;
  std::string name;
};
// A pair's or group's mark on a line read as a single cheat.
struct MarkWithoutEntry {
  std::string_view mark;
  std::string name;
};
// A code with no letter or digit, or with bytes outside ASCII.
struct OddCode {
  std::string code;
  bool outside_ascii = false;
};
// NOTA-CODE in other letters' case or with another hyphen.
struct SkipCodeMisspelt {
  std::string words;
};
// NOTA-CODE taken as a code of a pair or group.
struct SkipCodeInEntry {
  std::uint64_t opener_line = 0;
  bool in_group = false;
};
// A pair's second line has no "/" mark; its code is taken all the same.
struct PairWithoutSlash {
  std::uint64_t opener_line = 0;
};
// A pair opener on the last line.
struct PairWithoutSecondLine {};
// "|/" or "| |_" with more after it, which is then no mark.
struct MarkWithMore {
  std::string_view mark;
  bool only_white_space = false;  // what follows the mark is white space
};
// "|\" inside a group, which opens none.
struct OpenerInGroup {
  std::uint64_t opener_line = 0;
  std::uint64_t closer_line = 0;  // the "|/" line that closed the group; 0 for the list's end
};
// A group's line with none of its marks: its text is not used.
struct UnmarkedGroupLine {
  std::uint64_t opener_line = 0;
  std::string text;
};
// A line of a group that holds only a code after a branch line: it takes
// the branch mark that line left, and the next line is its branch line.
struct CodeOnlyAfterBranch {};
// A member or branch line of a group that gives no name.
struct NamelessLine {
  std::string_view mark;
  std::string marker;  // the marker nothing follows; empty where nothing follows the mark
};
// A TAB inside a name, which ends no line.
struct TabInText {
  std::string text;
};
// A group that the end of the list closed.
struct GroupClosedByEnd {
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
                 findings::TabInText, findings::GroupClosedByEnd>;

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

#endif  // CHTCONV_PAT_FINDING_H_
