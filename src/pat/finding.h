#ifndef CHTCONV_PAT_FINDING_H_
#define CHTCONV_PAT_FINDING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A fact about how a PAT list was read that makes its cheat file differ
// from what the author most likely meant. Each is about the reading, never
// a guess about the codes. The one definition of every finding, for the
// program's --check and for the web page.
enum class FindingKind : std::uint8_t {
  kZeroByte,               // the rest of a line after a zero byte was not read
  kLoneCr,                 // a CR without LF, which ends no line
  kEndMark,                // a 0x1A byte ended the list before its end
  kCodeOnly,               // a cheat's line holds only a code: it takes the name before it
  kMarkerOnly,             // a cheat's line holds a code and a marker: it is named by the marker
  kTreeMarkName,           // a cheat is named by a tree mark
  kWordMarker,             // a word was taken as the marker, and the name starts after it
  kGluedMark,              // "\_" or "|\" glued to text, which opens nothing
  kMarkWithoutEntry,       // a pair's or group's mark on a line read as a single cheat
  kOddCode,                // a code with no letter or digit, or bytes outside ASCII
  kSkipCodeMisspelt,       // NOTA-CODE in other letters' case or with another hyphen
  kSkipCodeInEntry,        // NOTA-CODE taken as a code of a pair or group
  kPairWithoutSlash,       // a pair's second line has no "/" mark, its code taken all the same
  kPairWithoutSecondLine,  // a pair opener on the last line
  kCloserWithMore,         // "|/" with more after it, which does not close the group
  kBranchMarkWithMore,     // "| |_" with more after it, which is no branch mark
  kOpenerInGroup,          // "|\" inside a group, which opens none
  kUnmarkedGroupLine,      // a group's line with none of its marks: its text is not used
  kGroupClosedByEnd,       // a group that the end of the list closed
};

struct Finding {
  FindingKind kind = FindingKind::kZeroByte;
  std::uint64_t line = 0;    // the physical line, from 1, counted by line feeds
  std::string text = {};     // the line's text, at most kShownTextSize bytes of it (shown_text)
  std::uint64_t column = 0;  // kZeroByte, kLoneCr, kEndMark: the byte's column, from 1
  std::uint64_t opener_line = 0;  // the line that opened the pair or group concerned
  bool in_group = false;          // kSkipCodeInEntry: the entry is a group, not a pair
  // kOpenerInGroup: the line of the "|/" that closed the group, 0 for the
  // end of the list.
  std::uint64_t closer_line = 0;
  std::uint64_t lines_taken = 0;   // kGroupClosedByEnd: lines after the opener taken
  std::uint64_t more = 0;          // kLoneCr: more CRs alone in the line
  std::uint64_t bytes_unread = 0;  // kEndMark: the bytes after the 0x1A
  std::uint64_t lines_unread = 0;  // kEndMark: the lines those bytes hold
  std::string words = {};          // the list's words the finding quotes (see describe)
  std::string name = {};           // kWordMarker, kGluedMark, kMarkWithoutEntry: the name read
  bool only_white_space = false;   // k...WithMore: what follows the mark is white space
  bool outside_ascii = false;      // kOddCode: the code has bytes outside ASCII
};

// How much of a line a finding carries: enough to recognise the line.
inline constexpr std::size_t kShownTextSize = 100;

// The first kShownTextSize bytes of `line`, or fewer so as not to cut a
// UTF-8 character.
std::string_view shown_text(std::string_view line);

// What happened, in words: the message after "FILE:LINE: ".
std::string describe(const Finding& finding);

#endif  // CHTCONV_PAT_FINDING_H_
