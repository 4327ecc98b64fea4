#ifndef CHTCONV_PAT_READER_PATTERNS_H_
#define CHTCONV_PAT_READER_PATTERNS_H_

#include <span>
#include <string_view>

#include "pat/scan_pattern.h"

// The scan patterns of the PAT reader, kept together so that the checks of
// our scanner against the C library's sscanf cover every one of them, in
// the unrolled form the reader runs.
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

using ScanFunction = int (*)(std::string_view line, std::span<std::string_view> fields);

struct ReaderPattern {
  const char* text;
  ScanFunction scan;  // the pattern unrolled, as the reader scans with it
};

inline constexpr ReaderPattern kAll[] = {
    {kFirstScanText, &ScanPattern::scan_fixed<kFirstScan>},
    {kSingleLineText, &ScanPattern::scan_fixed<kSingleLine>},
    {kPairCloserText, &ScanPattern::scan_fixed<kPairCloser>},
    {kGroupLineText, &ScanPattern::scan_fixed<kGroupLine>},
    {kBranchLineText, &ScanPattern::scan_fixed<kBranchLine>},
    {kMemberLineText, &ScanPattern::scan_fixed<kMemberLine>},
};

}  // namespace reader_patterns

#endif  // CHTCONV_PAT_READER_PATTERNS_H_
