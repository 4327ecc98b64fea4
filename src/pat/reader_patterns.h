#ifndef CHTCONV_PAT_READER_PATTERNS_H_
#define CHTCONV_PAT_READER_PATTERNS_H_

#include <span>
#include <string_view>

#include "pat/scan_pattern.h"
#include "text/byte_masks.h"

// The scan patterns of the PAT reader, kept together so that the checks of
// our scanner against the C library's sscanf cover every one of them, in
// the unrolled form the reader runs.
//
// The reader scans every line from its masks (ByteMasks), which hold white
// space and the bytes NUL, CR and LF (nul_cr_lf), and nothing else. So a
// pattern's sets must end exactly at NUL, CR and LF: "%[^\r\n]" (a set
// always ends at NUL, where the line ends for the scanner). "%s" ends at
// white space and NUL, which the masks hold too, and literals are compared
// byte by byte. A pattern with any other set, such as "%[^\n]", stops the
// build: scan_fixed() from masks asserts the rule.
namespace reader_patterns {

inline constexpr char kFirstScanText[] = "%s\t%s";
inline constexpr char kSingleLineText[] = "%s\t%s %[^\r\n]";
inline constexpr char kPairCloserText[] = "%s\t/ %s %[^\r\n]";
inline constexpr char kGroupLineText[] = "%s\t%[^\r\n]";
inline constexpr char kBranchLineText[] = "%s\t| | %s %[^\r\n]";
inline constexpr char kMemberLineText[] = "%s\t| |-%s %[^\r\n]";

// The reader takes the fields of the first scan from the single-line scan,
// which starts with the same directives; the first-line pattern is kept
// here so that the checks cover it too.
inline constexpr ScanPattern kFirstScan(kFirstScanText);
inline constexpr ScanPattern kSingleLine(kSingleLineText);
inline constexpr ScanPattern kPairCloser(kPairCloserText);
inline constexpr ScanPattern kGroupLine(kGroupLineText);
inline constexpr ScanPattern kBranchLine(kBranchLineText);
inline constexpr ScanPattern kMemberLine(kMemberLineText);

// The patterns as one type, which the reader is made with (pat_reader.h):
// the conversion's reader scans with these; a reader that must share no
// scanning code with it (the checker's, pat/list_check.cc) has a type of
// its own copies, with the same texts.
struct Patterns {
  static constexpr const ScanPattern& kSingleLine = reader_patterns::kSingleLine;
  static constexpr const ScanPattern& kPairCloser = reader_patterns::kPairCloser;
  static constexpr const ScanPattern& kGroupLine = reader_patterns::kGroupLine;
  static constexpr const ScanPattern& kBranchLine = reader_patterns::kBranchLine;
  static constexpr const ScanPattern& kMemberLine = reader_patterns::kMemberLine;
};

using ScanFunction = int (*)(std::string_view line, std::span<std::string_view> fields);
using MaskScanFunction = int (*)(std::string_view line, ByteMasks::Line masks,
                                 std::span<std::string_view> fields);

struct ReaderPattern {
  const char* text;
  ScanFunction scan;                 // the pattern unrolled, scanning bytes
  MaskScanFunction scan_from_masks;  // the same from masks, as the reader scans
};

template <const ScanPattern& kPattern>
constexpr ReaderPattern pattern(const char* text) {
  return {text, &ScanPattern::scan_fixed<kPattern>, &ScanPattern::scan_fixed<kPattern>};
}

inline constexpr ReaderPattern kAll[] = {
    pattern<kFirstScan>(kFirstScanText),   pattern<kSingleLine>(kSingleLineText),
    pattern<kPairCloser>(kPairCloserText), pattern<kGroupLine>(kGroupLineText),
    pattern<kBranchLine>(kBranchLineText), pattern<kMemberLine>(kMemberLineText),
};

}  // namespace reader_patterns

#endif  // CHTCONV_PAT_READER_PATTERNS_H_
