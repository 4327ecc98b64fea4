// Our scanner against the C library's sscanf, on any line and every pattern
// the reader uses: the same fields, filled or left alone alike, whether it
// scans the line's bytes or its masks. The masks must be the same from
// every classifier the processor runs.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"
#include "support/scan_oracle.h"
#include "text/byte_masks.h"
#include "text/group_classifiers.h"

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

  // Every classifier the processor runs against the portable one, on the
  // line's groups.
  std::string padded = line + std::string(ByteMasks::kGroup, '\t');
  const std::size_t groups = padded.size() / ByteMasks::kGroup;
  std::vector<std::uint64_t> portable(3 * groups), other(3 * groups);
  const auto classifiers = group_classifiers::available();
  classifiers.front().classify(padded.data(), groups, &portable[0], &portable[groups],
                               &portable[2 * groups]);
  for (const group_classifiers::Classifier& classifier : classifiers.subspan(1)) {
    classifier.classify(padded.data(), groups, &other[0], &other[groups], &other[2 * groups]);
    fuzz_check(other == portable, std::string(classifier.name) + " and by words disagree");
  }
  return 0;
}
