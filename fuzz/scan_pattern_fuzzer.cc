// Our scanner against the C library's sscanf, on any line and every pattern
// the reader uses: the same fields, filled or left alone alike, whether it
// scans the line's bytes or its masks. The masks must be the same from the
// SSE2 and the word-at-a-time classifiers.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"
#include "support/scan_oracle.h"
#include "text/byte_masks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  for (const auto& pattern : reader_patterns::kAll) {
    ScanResult theirs = scan_with_sscanf(pattern.text, line);
    for (const ScanResult& ours :
         {scan_with_pattern(pattern.text, line), scan_with_fixed_pattern(pattern.scan, line),
          scan_with_masks(pattern.scan_from_masks, line, std::string(ByteMasks::kGroup, '\t')),
          scan_with_masks(pattern.scan_from_masks, line, std::string(ByteMasks::kGroup, 'x'))}) {
      if (ours == theirs) continue;
      std::ostringstream what;
      what << "pattern \"" << pattern.text << "\": ours " << ours << "; sscanf " << theirs;
      fuzz_check(false, what.str());
    }
  }

#if defined(__SSE2__)
  std::string padded = line + std::string(ByteMasks::kGroup, '\t');
  std::uint64_t words[3], sse2[3];
  ByteMasks::classify_group_by_words(padded.data(), words[0], words[1], words[2]);
  ByteMasks::classify_group_sse2(padded.data(), sse2[0], sse2[1], sse2[2]);
  fuzz_check(std::equal(words, words + 3, sse2), "the classifiers disagree");
#endif
  return 0;
}
