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
  kByteOrderMark,          // a UTF-8 byte-order mark at the start was passed over
  kZeroByte,               // the rest of a line after a zero byte was not read
  kCodeOnly,               // a cheat's line holds only a code: it takes the name before it
  kTreeMarkName,           // a cheat is named by a tree mark
  kPairWithoutSlash,       // a pair's second line has no "/" mark, its code taken all the same
  kPairWithoutSecondLine,  // a pair opener on the last line
  kCloserWithMore,         // "|/" with more after it, which does not close the group
  kBranchMarkWithMore,     // "| |_" with more after it, which is no branch mark
  kGroupClosedByEnd,       // a group that the end of the list closed
};

struct Finding {
  FindingKind kind = FindingKind::kByteOrderMark;
  std::uint64_t line = 0;  // the physical line, from 1, counted by line feeds
  // The line's text, at most kShownTextSize bytes of it (see shown_text).
  // Valid while the finding is being reported.
  std::string_view text = {};
  std::uint64_t column = 0;       // kZeroByte: the byte's column, from 1
  std::uint64_t opener_line = 0;  // kPairWithoutSlash: the line that opened the pair
  std::uint64_t lines_taken = 0;  // kGroupClosedByEnd: lines after the opener taken
  std::string_view name = {};     // kTreeMarkName: the cheat's name
  bool only_white_space = false;  // k...WithMore: what follows the mark is white space
};

// How much of a line a finding carries: enough to recognise the line.
inline constexpr std::size_t kShownTextSize = 100;

// The first kShownTextSize bytes of `line`, or fewer so as not to cut a
// UTF-8 character.
std::string_view shown_text(std::string_view line);

// What happened, in words: the message after "FILE:LINE: ".
std::string describe(const Finding& finding);

#endif  // CHTCONV_PAT_FINDING_H_
