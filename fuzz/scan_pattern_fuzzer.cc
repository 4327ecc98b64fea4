// The reader's scans against the C library's sscanf, on any line and every
// pattern the reader uses: the same fields, filled or left alone alike,
// whatever bytes follow the line in its buffer.

#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "pat/pat_reader.h"
#include "support/scan_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  for (const ScanPattern* reader_pattern : reader_patterns()) {
    const std::string pattern(reader_pattern->text());
    const ScanResult theirs = scan_with_sscanf(pattern.c_str(), line);
    for (const ScanResult& ours : {scan_with_reader(pattern.c_str(), line),
                                   scan_with_reader(pattern.c_str(), line, std::string(16, 'x'))}) {
      if (ours == theirs) continue;
      std::ostringstream what;
      what << "pattern \"" << pattern << "\": ours " << ours << "; sscanf " << theirs;
      fuzz_check(false, what.str());
    }
  }
  return 0;
}
