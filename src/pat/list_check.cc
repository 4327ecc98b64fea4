#include "pat/list_check.h"

#include <string>
#include <string_view>

#include "pat/pat_reader.h"
#include "pat/pat_reader_steps.h"
#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The rest of a line for the reader's scans, which end at a zero byte.
std::string_view up_to_zero(std::string_view line) { return line.substr(0, line.find('\0')); }

// True when the line's code is followed by "/", as a pair's second line
// ("%s\t/ ...") should be.
bool has_pair_closer(std::string_view line) {
  line = up_to_zero(line);
  std::size_t at = line.find_first_not_of(kWhiteSpace);
  at = line.find_first_of(kWhiteSpace, at);
  if (at == std::string_view::npos) return false;
  at = line.find_first_not_of(kWhiteSpace, at);
  return at != std::string_view::npos && line[at] == '/';
}

bool is_tree_mark(std::string_view name) {
  for (std::string_view mark : {"\\_", "/", "|\\", "| |-", "| |_", "| |", "|/"}) {
    if (name == mark) return true;
  }
  return false;
}

// Follows the reader through a list and reports what it finds. Counts the
// physical lines, which the conversion never does.
class ReadingChecker {
 public:
  ReadingChecker(const TextInput& input, const std::function<void(const Finding&)>& report)
      : input_(input), report_(report) {}

  void line_read(const TextInput::Line& line) {
    ++line_number_;
    line_ = line.text;
    if (line_number_ == 1) note_byte_order_mark();
    if (const std::size_t zero = line_.find('\0'); zero != std::string_view::npos) {
      report_here({.kind = FindingKind::kZeroByte, .number = zero + 1});
    }
  }
  void code_only_cheat() { report_here({.kind = FindingKind::kCodeOnly}); }
  void pair_opens() { note_opener(); }
  void group_opens() { note_opener(); }
  void pair_second_line() {
    if (!has_pair_closer(line_)) {
      report_here({.kind = FindingKind::kPairWithoutSlash, .number = opener_line_});
    }
  }
  void group_line(std::string_view tail, int filled) {
    if (filled < 2) return;  // the tail is the line before's
    for (auto [mark, kind] :
         {std::pair{pat_marks::kGroupCloser, FindingKind::kCloserWithMore},
          std::pair{pat_marks::kBranchMark, FindingKind::kBranchMarkWithMore}}) {
      if (tail.size() > mark.size() && tail.starts_with(mark)) {
        const bool blank =
            tail.find_first_not_of(kWhiteSpace, mark.size()) == std::string_view::npos;
        report_here({.kind = kind, .only_white_space = blank});
      }
    }
  }
  void code_appended() { ++codes_appended_; }
  void pair_cut_short() { report_at_opener({.kind = FindingKind::kPairWithoutSecondLine}); }
  void group_cut_short() {
    report_at_opener({.kind = FindingKind::kGroupClosedByEnd, .number = codes_appended_});
  }
  // Each entry the reader completes, as the conversion would write it.
  void entry_done(std::string_view name) {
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

  // Where the input was empty but for a byte-order mark, no line told.
  void finish() {
    if (line_number_ == 0) note_byte_order_mark();
  }

  std::uint64_t cheats() const { return cheats_; }
  std::uint64_t findings() const { return findings_; }

 private:
  void note_byte_order_mark() {
    if (input_.passed_over_byte_order_mark()) {
      report({.kind = FindingKind::kByteOrderMark, .line = 1, .text = shown_text(line_)});
    }
  }
  // The line of a pair's or group's opener, and a copy of its text, which
  // moves while the entry's later lines are read.
  void note_opener() {
    opened_ = true;
    opener_line_ = line_number_;
    opener_text_ = shown_text(line_);
    codes_appended_ = 0;
  }
  void report_here(Finding finding) {
    finding.line = line_number_;
    finding.text = shown_text(line_);
    report(finding);
  }
  void report_at_opener(Finding finding) {
    finding.line = opener_line_;
    finding.text = opener_text_;
    report(finding);
  }
  void report(const Finding& finding) {
    ++findings_;
    report_(finding);
  }

  const TextInput& input_;
  const std::function<void(const Finding&)>& report_;
  std::uint64_t line_number_ = 0;
  std::string_view line_;  // the line read last
  bool opened_ = false;    // the current entry is a pair or a group
  std::uint64_t opener_line_ = 0;
  std::string opener_text_;
  std::uint64_t codes_appended_ = 0;  // since the opener
  std::uint64_t cheats_ = 0;
  std::uint64_t findings_ = 0;
};

// The reader's patterns, in copies of the checker's own: its reader then
// shares no scanning code with the conversion's, so the conversion is
// compiled as it would be without it (see CMakeLists.txt).
struct CheckingPatterns {
  static constexpr ScanPattern kSingleLine{reader_patterns::kSingleLineText};
  static constexpr ScanPattern kPairCloser{reader_patterns::kPairCloserText};
  static constexpr ScanPattern kGroupLine{reader_patterns::kGroupLineText};
  static constexpr ScanPattern kBranchLine{reader_patterns::kBranchLineText};
  static constexpr ScanPattern kMemberLine{reader_patterns::kMemberLineText};
};

using CheckingReader = BasicPatReader<ReadingChecker, CheckingPatterns>;

}  // namespace

// The checking reader, made here for its observer.
template class BasicPatReader<ReadingChecker, CheckingPatterns>;

ListCheck check_list(ByteSource& input, const std::function<void(const Finding&)>& report,
                     std::size_t block_size) {
  return check_list(
      input, report, [](std::string_view, std::string_view) { return true; }, block_size);
}

ListCheck check_list(ByteSource& input, const std::function<void(const Finding&)>& report,
                     const CheatHandler& cheat, std::size_t block_size) {
  TextInput text_in(input, block_size);
  CheckingReader reader(text_in, ReadingChecker(text_in, report));
  ReadingChecker& checker = reader.observer();
  while (reader.next()) {
    checker.entry_done(reader.name());
    if (!cheat(reader.name(), reader.codes())) break;
  }
  checker.finish();
  return {.cheats = checker.cheats(), .findings = checker.findings(), .failure = text_in.failure()};
}
