#include "pat/pat_reader.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"
#include "pat/usual_line_scan.h"

namespace {

using reader_patterns::kBranchLine;
using reader_patterns::kGroupLine;
using reader_patterns::kMemberLine;
using reader_patterns::kPairCloser;
using reader_patterns::kSingleLine;

constexpr std::string_view kSkipCode = "NOTA-CODE";
constexpr std::string_view kPairOpener = "\\_";
constexpr std::string_view kGroupOpener = "|\\";
constexpr std::string_view kBranchMark = "| |_";
constexpr std::string_view kMemberMark = "| |-";
constexpr std::string_view kGroupCloser = "|/";

using Taken = std::array<std::string_view, 3>;

// Stores the first `count` fields a scan took; the others keep their values.
void store(const Taken& taken, int count, std::initializer_list<TextField*> fields) {
  for (int i = 0; i < count; ++i) fields.begin()[i]->set(taken[static_cast<std::size_t>(i)]);
}

template <const ScanPattern& kPattern>
void scan_into(std::string_view line, std::initializer_list<TextField*> fields) {
  Taken taken;
  store(taken, ScanPattern::scan_fixed<kPattern>(line, std::span(taken).first(fields.size())),
        fields);
}

}  // namespace

bool PatReader::process_entry() {
  Entry& e = entry_;
  // A first line is scanned with "%s\t%s" into the code list and the name.
  // That pattern is the start of the single-line pattern, so one scan with
  // the longer one serves both: its first two fields are what the shorter
  // one takes, and a single line needs no second pass.
  // Most first lines are complete single lines of the usual shape, which a
  // fast path scans; it leaves any other line to the full scan.
  Taken taken;
  int filled = scan_usual_line(line_, line_masks_, taken);
  if (filled == 0) filled = ScanPattern::scan_fixed<kSingleLine>(line_, taken);
  // A full scan, the usual case, stores its fields without a loop.
  const bool full = filled == 3;
  if (full) {
    e.codes.set(taken[0]);
    e.name.set(taken[1]);
  } else {
    store(taken, std::min(filled, 2), {&e.codes, &e.name});
  }
  if (e.codes == kSkipCode) return false;
  if (e.name == kPairOpener) {
    complete_pair();
  } else if (e.name == kGroupOpener) {
    complete_group();
  } else if (full) {
    e.code.set(taken[0]);
    e.marker.set(taken[1]);
    e.name.set(taken[2]);
  } else {
    store(taken, filled, {&e.code, &e.marker, &e.name});
  }
  return true;
}

// The line after "\_" closes the pair with "/" and carries the name. At the
// end of the input the pair is complete with its opener alone.
void PatReader::complete_pair() {
  if (!read_line()) return;
  Entry& e = entry_;
  scan_into<kPairCloser>(line_, {&e.code, &e.marker, &e.name});
  append_code();
}

// Every line after "|\" adds its code, up to a line whose rest is exactly
// "|/" or the end of the input. The name is the last one a member line
// ("| |-") or a branch line (the line after "| |_") supplies.
void PatReader::complete_group() {
  Entry& e = entry_;
  while (read_line()) {
    // Most group lines are of the usual shape, which a fast path scans.
    Taken taken;
    int filled = scan_code_and_rest(line_, line_masks_, std::span(taken).first<2>());
    if (filled == 0) filled = ScanPattern::scan_fixed<kGroupLine>(line_, std::span(taken).first(2));
    store(taken, filled, {&e.code, &e.tail});
    append_code();
    if (e.tail == kBranchMark) {
      if (!read_line()) return;
      scan_into<kBranchLine>(line_, {&e.code, &e.marker, &e.name});
      append_code();
    } else if (e.tail.starts_with(kMemberMark)) {
      scan_into<kMemberLine>(line_, {&e.code, &e.marker, &e.name});
    } else if (e.tail == kGroupCloser) {
      return;
    }
  }
}

void PatReader::append_code() {
  entry_.codes.append(", ");
  entry_.codes.append(entry_.code.view());
}
