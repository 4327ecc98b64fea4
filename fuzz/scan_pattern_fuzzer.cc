// Our scanner against the C library's sscanf, on any line and every pattern
// the reader uses: the same fields, filled or left alone alike.

#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "pat/reader_patterns.h"
#include "pat/scan_oracle.h"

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
  return 0;
}
