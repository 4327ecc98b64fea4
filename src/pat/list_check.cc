#include "pat/list_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The rest of a line for the reader's scans, which end at a zero byte.
std::string_view up_to_zero(std::string_view line) { return line.substr(0, line.find('\0')); }

std::size_t find_space(std::string_view text, std::size_t from) {
  const auto it =
      std::find_if(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                   text.end(), is_scan_space);
  return static_cast<std::size_t>(it - text.begin());
}

std::size_t find_non_space(std::string_view text, std::size_t from) {
  const auto it =
      std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                       text.end(), is_scan_space);
  return static_cast<std::size_t>(it - text.begin());
}

// True when the line's code is followed by "/", as a pair's second line
// ("%s\t/ ...") should be.
bool has_pair_closer(std::string_view line) {
  line = up_to_zero(line);
  const std::size_t at = find_non_space(line, find_space(line, find_non_space(line, 0)));
  return at < line.size() && line[at] == '/';
}

bool is_tree_mark(std::string_view name) {
  return std::find(pat_marks::kTreeMarks.begin(), pat_marks::kTreeMarks.end(), name) !=
         pat_marks::kTreeMarks.end();
}

}  // namespace

void ListChecker::line_read(std::string_view line) {
  ++line_number_;
  line_ = line;
  if (line_number_ == 1) note_byte_order_mark();
  if (const std::size_t zero = line_.find('\0'); zero != std::string_view::npos) {
    report_here({.kind = FindingKind::kZeroByte, .column = zero + 1});
  }
}

void ListChecker::line_scanned(LineRole role, const Scan& scan) {
  using namespace pat_marks;
  switch (role) {
    case LineRole::kSingle:
    case LineRole::kPairOpener:
    case LineRole::kGroupOpener:
      if (scan.fields.size() == 1) {
        report_here({.kind = FindingKind::kCodeOnly});
      }
      if (role != LineRole::kSingle) {
        opened_ = true;
        opener_line_ = line_number_;
        opener_text_ = shown_text(line_);
        codes_appended_ = 0;
      }
      break;
    case LineRole::kPairCloser:
      ++codes_appended_;
      if (!has_pair_closer(line_)) {
        report_here({.kind = FindingKind::kPairWithoutSlash, .opener_line = opener_line_});
      }
      break;
    case LineRole::kGroupLine:
      ++codes_appended_;
      // A line of a code alone leaves the rest of the line before it.
      if (scan.fields.size() < 2) break;
      for (auto [mark, kind] : {std::pair{kGroupCloser, FindingKind::kCloserWithMore},
                                std::pair{kBranchMark, FindingKind::kBranchMarkWithMore}}) {
        const std::string_view tail = scan.fields[1];
        if (tail.size() > mark.size() && tail.starts_with(mark)) {
          const bool blank = find_non_space(tail, mark.size()) == tail.size();
          report_here({.kind = kind, .only_white_space = blank});
        }
      }
      break;
    case LineRole::kBranchLine:
      ++codes_appended_;
      break;
    case LineRole::kSkip:
    case LineRole::kMemberLine:
      break;
  }
}

void ListChecker::entry_completed(std::string_view name, std::string_view /*codes*/) {
  ++cheats_;
  if (is_tree_mark(name)) {
    const Finding finding{.kind = FindingKind::kTreeMarkName, .name = name};
    if (opened_) {
      report_at_opener(finding);
    } else {
      report_here(finding);
    }
  }
  opened_ = false;
}

void ListChecker::input_ended_before(LineRole role) {
  if (role == LineRole::kPairCloser) {
    report_at_opener({.kind = FindingKind::kPairWithoutSecondLine});
  } else {
    report_at_opener({.kind = FindingKind::kGroupClosedByEnd, .lines_taken = codes_appended_});
  }
}

// Where the input was empty but for a byte-order mark, no line told.
void ListChecker::list_ended() {
  if (line_number_ == 0) note_byte_order_mark();
}

void ListChecker::note_byte_order_mark() {
  if (input_ != nullptr && input_->passed_over_byte_order_mark()) {
    report({.kind = FindingKind::kByteOrderMark, .line = 1, .text = shown_text(line_)});
  }
}

void ListChecker::report_here(Finding finding) {
  finding.line = line_number_;
  finding.text = shown_text(line_);
  report(finding);
}

void ListChecker::report_at_opener(Finding finding) {
  finding.line = opener_line_;
  finding.text = opener_text_;
  report(finding);
}

void ListChecker::report(const Finding& finding) {
  ++findings_;
  report_(finding);
}

ListCheck check_list(ByteSource& input, ListChecker::Report report, std::size_t block_size) {
  TextInput text_in(input, block_size);
  ListChecker checker(std::move(report));
  PatReader reader(text_in, &checker);
  while (reader.next()) {
  }
  return {.cheats = checker.cheats(), .findings = checker.findings(), .failure = text_in.failure()};
}
