// Our scanner against the C library's sscanf, on any line and every pattern
// the reader uses: the same fields, filled or left alone alike. The scans
// from the masks of a line (the fast paths for the usual single line and
// group line, where they answer, and the blank-line test) must answer the same, and the masks
// must be the same from the SSE2 and the word-at-a-time classifiers.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "pat/reader_patterns.h"
#include "pat/usual_line_scan.h"
#include "support/scan_oracle.h"
#include "text/byte_masks.h"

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

  // The line followed by bytes that would end its fields, had the scans
  // looked past its end.
  std::string padded = line + std::string(ByteMasks::kGroup, '\t');
  const std::string_view in_place(padded.data(), line.size());
  const ByteMasks::Line masks = ByteMasks::classify_line(padded.data());
#if defined(__SSE2__)
  std::uint64_t words[3], sse2[3];
  ByteMasks::classify_group_by_words(padded.data(), words[0], words[1], words[2]);
  ByteMasks::classify_group_sse2(padded.data(), sse2[0], sse2[1], sse2[2]);
  fuzz_check(std::equal(words, words + 3, sse2), "the classifiers disagree");
#endif
  const bool blank = is_blank(in_place, masks);
  fuzz_check(blank == (scan_with_sscanf(reader_patterns::kFirstScanText, line).filled == 0),
             blank ? "blank line from masks: sscanf takes a field"
                   : "line not blank from masks: sscanf takes no field");

  std::string_view rest_fields[2];
  if (scan_code_and_rest(in_place, masks, rest_fields) != 0) {
    ScanResult theirs = scan_with_sscanf(reader_patterns::kGroupLineText, line);
    ScanResult ours{2,
                    {std::string(rest_fields[0]), std::string(rest_fields[1]), theirs.fields[2]}};
    if (ours != theirs) {
      std::ostringstream what;
      what << "group line fast path: ours " << ours << "; sscanf " << theirs;
      fuzz_check(false, what.str());
    }
  }

  std::string_view fields[3];
  if (scan_usual_line(in_place, masks, fields) != 0) {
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
