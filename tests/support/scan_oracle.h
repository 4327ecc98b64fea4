#ifndef CHTCONV_TESTS_SUPPORT_SCAN_ORACLE_H_
#define CHTCONV_TESTS_SUPPORT_SCAN_ORACLE_H_

#include <array>
#include <ostream>
#include <string>

#include "pat/reader_patterns.h"

// Scans a line with the C library's sscanf and with our ScanPattern, so
// tests can hold the two against each other. Patterns take up to three
// fields, as the reader's do.

struct ScanResult {
  int filled = 0;
  // Each starts as a sentinel longer than any field the line could give,
  // so a field left alone shows.
  std::array<std::string, 3> fields;

  bool operator==(const ScanResult&) const = default;
};

// `line` ends at its first NUL byte for all three.
ScanResult scan_with_sscanf(const char* pattern, const std::string& line);
// Our scanner interpreting the pattern text as it runs.
ScanResult scan_with_pattern(const char* pattern, const std::string& line);
// Our scanner with a pattern unrolled at compile time, as the reader runs it.
ScanResult scan_with_fixed_pattern(reader_patterns::ScanFunction scan, const std::string& line);
// The same from the masks of the line's bytes, with the line followed in
// its buffer by `after`, as lines are in the input's buffer: the scan must
// not be swayed by those bytes. `after` holds at least ByteMasks::kGroup
// bytes.
ScanResult scan_with_masks(reader_patterns::MaskScanFunction scan, const std::string& line,
                           const std::string& after);

std::ostream& operator<<(std::ostream& out, const ScanResult& result);

#endif  // CHTCONV_TESTS_SUPPORT_SCAN_ORACLE_H_
