#ifndef CHTCONV_PAT_READER_PATTERNS_H_
#define CHTCONV_PAT_READER_PATTERNS_H_

// The scan patterns of the PAT reader, kept together so that the checks of
// our scanner against the C library's sscanf cover every one of them.
namespace reader_patterns {

inline constexpr char kFirstScan[] = "%s\t%s";
inline constexpr char kSingleLine[] = "%s\t%s %[^\r\n]";
inline constexpr char kPairCloser[] = "%s\t/ %s %[^\r\n]";
inline constexpr char kGroupLine[] = "%s\t%[^\r\n]";
inline constexpr char kBranchLine[] = "%s\t| | %s %[^\r\n]";
inline constexpr char kMemberLine[] = "%s\t| |-%s %[^\r\n]";

inline constexpr const char* kAll[] = {kFirstScan, kSingleLine, kPairCloser,
                                       kGroupLine, kBranchLine, kMemberLine};

}  // namespace reader_patterns

#endif  // CHTCONV_PAT_READER_PATTERNS_H_
