#ifndef CHTCONV_TESTS_SUPPORT_SCAN_ORACLE_H_
#define CHTCONV_TESTS_SUPPORT_SCAN_ORACLE_H_

#include <array>
#include <ostream>
#include <string>

// Scans a line with the C library's sscanf and with the reader's
// ScanPattern, so that tests can hold the two against each other. Patterns
// take up to three fields, as the reader's do.

struct ScanResult {
  int filled = 0;
  // Each starts as a sentinel longer than any field the line could give,
  // so a field left alone shows.
  std::array<std::string, 3> fields;

  bool operator==(const ScanResult&) const = default;
};

// `line` ends at its first NUL byte for both.
ScanResult scan_with_sscanf(const char* pattern, const std::string& line);
// The reader's scan, with the line followed in its buffer by `after`, as
// lines are in the input's buffer: the scan must not be swayed by them.
ScanResult scan_with_reader(const char* pattern, const std::string& line,
                            const std::string& after = "");

std::ostream& operator<<(std::ostream& out, const ScanResult& result);

#endif  // CHTCONV_TESTS_SUPPORT_SCAN_ORACLE_H_
