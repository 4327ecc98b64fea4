#include "pat/pat_reader.h"

#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"

namespace {

constexpr ScanPattern kFirstScan(reader_patterns::kFirstScan);
constexpr ScanPattern kSingleLine(reader_patterns::kSingleLine);
constexpr ScanPattern kPairCloser(reader_patterns::kPairCloser);
constexpr ScanPattern kGroupLine(reader_patterns::kGroupLine);
constexpr ScanPattern kBranchLine(reader_patterns::kBranchLine);
constexpr ScanPattern kMemberLine(reader_patterns::kMemberLine);

constexpr std::string_view kSkipCode = "NOTA-CODE";
constexpr std::string_view kPairOpener = "\\_";
constexpr std::string_view kGroupOpener = "|\\";
constexpr std::string_view kBranchMark = "| |_";
constexpr std::string_view kMemberMark = "| |-";
constexpr std::string_view kGroupCloser = "|/";

}  // namespace

bool PatReader::read_line() {
  std::string_view line;
  do {
    if (!input_.read_line(&line)) return false;
  } while (is_blank(line));
  line_ = line;
  return true;
}

EntryKind PatReader::process_entry() {
  EntryState& e = entry_;
  kFirstScan.scan(line_, {&e.codes, &e.name});
  if (e.codes == kSkipCode) return EntryKind::kSkip;
  if (e.name == kPairOpener) {
    complete_pair();
  } else if (e.name == kGroupOpener) {
    complete_group();
  } else {
    kSingleLine.scan(line_, {&e.code, &e.marker, &e.name});
  }
  return EntryKind::kComplete;
}

// The line after "\_" closes the pair with "/" and carries the name. At the
// end of the input the pair is complete with its opener alone.
void PatReader::complete_pair() {
  if (!read_line()) return;
  EntryState& e = entry_;
  kPairCloser.scan(line_, {&e.code, &e.marker, &e.name});
  append_code();
}

// Every line after "|\" adds its code, up to a line whose rest is exactly
// "|/" or the end of the input. The name is the last one a member line
// ("| |-") or a branch line (the line after "| |_") supplies.
void PatReader::complete_group() {
  EntryState& e = entry_;
  while (read_line()) {
    kGroupLine.scan(line_, {&e.code, &e.tail});
    append_code();
    if (e.tail == kBranchMark) {
      if (!read_line()) return;
      kBranchLine.scan(line_, {&e.code, &e.marker, &e.name});
      append_code();
    } else if (e.tail.starts_with(kMemberMark)) {
      kMemberLine.scan(line_, {&e.code, &e.marker, &e.name});
    } else if (e.tail == kGroupCloser) {
      return;
    }
  }
}

void PatReader::append_code() {
  entry_.codes += ", ";
  entry_.codes += entry_.code;
}
