// Our scanner against the C library's sscanf, on any line and every pattern
// the reader uses: the same fields, filled or left alone alike. The fast
// path for the usual single line, where it answers, must answer the same.

#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "pat/reader_patterns.h"
#include "pat/usual_line_scan.h"
#include "support/scan_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  for (const auto& pattern : reader_patterns::kAll) {
    ScanResult theirs = scan_with_sscanf(pattern.text, line);
    for (const ScanResult& ours :
         {scan_with_pattern(pattern.text, line), scan_with_fixed_pattern(pattern.scan, line)}) {
      if (ours == theirs) continue;
      std::ostringstream what;
      what << "pattern \"" << pattern.text << "\": ours " << ours << "; sscanf " << theirs;
      fuzz_check(false, what.str());
    }
  }

  // The line followed by bytes that would end its fields, had the fast
  // path looked past its end.
  std::string padded = line + std::string(kUsualLinePadding, '\t');
  std::string_view fields[3];
  if (scan_usual_line(std::string_view(padded.data(), line.size()), fields) != 0) {
    ScanResult theirs = scan_with_sscanf(reader_patterns::kSingleLineText, line);
    ScanResult ours{3, {std::string(fields[0]), std::string(fields[1]), std::string(fields[2])}};
    if (ours != theirs) {
      std::ostringstream what;
      what << "usual line fast path: ours " << ours << "; sscanf " << theirs;
      fuzz_check(false, what.str());
    }
  }
  return 0;
}
