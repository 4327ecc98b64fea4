#include "pat/list_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace pat_marks;

// The rest of a line for the reader's scans, which end at a zero byte.
std::string_view up_to_zero(std::string_view line) { return line.substr(0, line.find('\0')); }

std::size_t skip_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_scan_space(text[at])) ++at;
  return at;
}

std::size_t skip_token(std::string_view text, std::size_t at) {
  while (at < text.size() && !is_scan_space(text[at])) ++at;
  return at;
}

bool is_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_word(std::string_view token) {
  return token.size() > 1 && std::all_of(token.begin(), token.end(), is_alphanumeric);
}

bool is_tree_mark(std::string_view name) {
  return name.size() <= 4 &&
         std::find(kTreeMarks.begin(), kTreeMarks.end(), name) != kTreeMarks.end();
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The line starts with NOTA-CODE in other letters' case, or with a blank
// or "_" for its hyphen: what it starts with so, or nothing.
std::string_view misspelt_skip_code(std::string_view line) {
  const std::size_t start = skip_space(line, 0);
  if (start == line.size() || lower(line[start]) != 'n') return {};
  const std::string_view word = line.substr(start, kSkipCode.size());
  if (word.size() < kSkipCode.size() || word == kSkipCode) return {};
  if (start + word.size() < line.size() && !is_scan_space(line[start + word.size()])) return {};
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool matches = kSkipCode[i] == '-'
                             ? word[i] == '-' || word[i] == '_' || word[i] == ' ' || word[i] == '\t'
                             : lower(word[i]) == lower(kSkipCode[i]);
    if (!matches) return {};
  }
  return word;
}

// The mark of a pair's or a group's later line that the text after a
// line's code starts with, or nothing.
std::string_view continuation_mark(std::string_view rest) {
  for (std::string_view mark : {kMemberMark, kBranchMark, kBranchLineMark, kGroupCloser}) {
    if (rest.starts_with(mark)) return mark;
  }
  const std::size_t token = skip_token(rest, 0);
  if (rest.starts_with(kPairCloser) && token == kPairCloser.size()) return kPairCloser;
  return {};
}

// Whether the text after a line's code starts with the two bars of a
// branch line, with or without white space between them.
bool has_branch_line_mark(std::string_view rest) {
  return rest.starts_with('|') && rest.substr(skip_space(rest, 1)).starts_with('|');
}

// An opener mark that a token starts with, glued to more text.
std::string_view glued_opener(std::string_view token) {
  for (std::string_view mark : {kPairOpener, kGroupOpener}) {
    if (token.size() > mark.size() && token.starts_with(mark)) return mark;
  }
  return {};
}

bool needs_name(FindingKind kind) {
  return kind == FindingKind::kMarkerOnly || kind == FindingKind::kGluedMark ||
         kind == FindingKind::kMarkWithoutEntry;
}

}  // namespace

void ListChecker::line_read(std::string_view line) {
  // Findings of the lines before, outside any entry, are complete.
  if (!in_pair_ && !in_group_ && !noted_.empty()) report_noted();
  ++line_number_;
  line_ = line;
  read_ = up_to_zero(line);
  if (read_.size() < line.size()) {
    note({.kind = FindingKind::kZeroByte, .column = read_.size() + 1});
  }
  if (const std::size_t cr = read_.find('\r'); cr != std::string_view::npos) {
    const auto crs = static_cast<std::uint64_t>(std::count(read_.begin(), read_.end(), '\r'));
    note({.kind = FindingKind::kLoneCr, .column = cr + 1, .more = crs - 1});
  }
}

// What follows the line's code and the white space after it, as the scans
// read the line.
std::string_view ListChecker::after_code(const Scan& scan) const {
  const std::string_view code = scan.fields[0];
  const std::string_view rest =
      read_.substr(static_cast<std::size_t>(code.data() - read_.data()) + code.size());
  return rest.substr(skip_space(rest, 0));
}

void ListChecker::line_scanned(LineRole role, const Scan& scan) {
  switch (role) {
    case LineRole::kSkip:
    case LineRole::kSingle:
    case LineRole::kPairOpener:
    case LineRole::kGroupOpener:
      first_line(role, scan);
      break;
    case LineRole::kPairCloser:
      ++codes_appended_;
      if (scan.fields[0] == kSkipCode) {
        note({.kind = FindingKind::kSkipCodeInEntry, .opener_line = opener_line_});
      } else if (!continuation_mark(after_code(scan)).starts_with(kPairCloser)) {
        note({.kind = FindingKind::kPairWithoutSlash, .opener_line = opener_line_});
      } else {
        check_code(scan.fields[0]);
        check_marker(scan);
      }
      break;
    case LineRole::kGroupLine:
      ++codes_appended_;
      group_line(scan);
      break;
    case LineRole::kMemberLine:
      check_marker(scan);
      break;
    case LineRole::kBranchLine:
      ++codes_appended_;
      last_marked_line_ = line_number_;
      if (scan.fields[0] == kSkipCode) {
        note(
            {.kind = FindingKind::kSkipCodeInEntry, .opener_line = opener_line_, .in_group = true});
      } else if (scan.fields.size() == 1 && !has_branch_line_mark(after_code(scan))) {
        note({.kind = FindingKind::kUnmarkedGroupLine,
              .opener_line = opener_line_,
              .words = std::string(shown_text(after_code(scan)))});
      } else {
        check_code(scan.fields[0]);
        check_marker(scan);
      }
      after_broken_branch_mark_ = false;
      break;
  }
}

// The first line of an entry, or a skip line.
void ListChecker::first_line(LineRole role, const Scan& scan) {
  if (role == LineRole::kSkip) return;
  if (role != LineRole::kSingle) open_entry(role);
  const std::span<const std::string_view> fields = scan.fields;
  if (const std::string_view misspelt = misspelt_skip_code(read_); !misspelt.empty()) {
    note({.kind = FindingKind::kSkipCodeMisspelt, .words = std::string(misspelt)});
    return;
  }
  if (check_code(fields[0])) return;
  if (fields.size() == 1) {
    note({.kind = FindingKind::kCodeOnly});
    return;
  }
  if (role != LineRole::kSingle) return;
  const std::string_view marker = fields[1];
  if (const std::string_view mark = continuation_mark(after_code(scan)); !mark.empty()) {
    note({.kind = FindingKind::kMarkWithoutEntry, .words = std::string(mark)});
  } else if (!glued_opener(marker).empty()) {
    note({.kind = FindingKind::kGluedMark, .words = std::string(shown_text(marker))});
  } else if (fields.size() == 2 && marker.size() == 1 && !is_alphanumeric(marker[0])) {
    note({.kind = FindingKind::kMarkerOnly, .words = std::string(marker)});
  } else {
    check_marker(scan);
  }
}

void ListChecker::group_line(const Scan& scan) {
  const bool after_broken_branch_mark = std::exchange(after_broken_branch_mark_, false);
  if (scan.fields[0] == kSkipCode) {
    note({.kind = FindingKind::kSkipCodeInEntry, .opener_line = opener_line_, .in_group = true});
    return;
  }
  if (check_code(scan.fields[0])) return;
  // A line of a code alone leaves the rest of the line before it.
  if (scan.fields.size() < 2) return;
  const std::string_view tail = scan.fields[1];
  if (tail.starts_with('|')) last_marked_line_ = line_number_;
  if (tail == kGroupCloser) {
    for (Finding& noted : noted_) {
      if (noted.kind == FindingKind::kOpenerInGroup && noted.closer_line == 0) {
        noted.closer_line = line_number_;
      }
    }
  } else if (tail == kBranchMark || tail.starts_with(kMemberMark)) {
    return;
  } else if (tail.starts_with(kGroupCloser) || tail.starts_with(kBranchMark)) {
    const bool closer = tail.starts_with(kGroupCloser);
    const std::size_t mark_size = closer ? kGroupCloser.size() : kBranchMark.size();
    note({.kind = closer ? FindingKind::kCloserWithMore : FindingKind::kBranchMarkWithMore,
          .only_white_space = skip_space(tail, mark_size) == tail.size()});
    after_broken_branch_mark_ = !closer;
  } else if (tail.starts_with(kGroupOpener)) {
    note({.kind = FindingKind::kOpenerInGroup, .opener_line = opener_line_});
  } else if (!(after_broken_branch_mark && tail.starts_with(kBranchLineMark))) {
    // The line meant as the branch line of a broken branch mark is told of
    // by that mark's finding.
    note({.kind = FindingKind::kUnmarkedGroupLine,
          .opener_line = opener_line_,
          .words = std::string(shown_text(tail))});
  }
}

// A code that can't be what the author meant as one: true when so noted.
bool ListChecker::check_code(std::string_view code) {
  unsigned bits = 0;
  for (char c : code) bits |= static_cast<unsigned char>(c);
  const bool outside_ascii = (bits & 0x80) != 0;
  // Codes mostly start with a digit or a letter.
  if (!outside_ascii &&
      (is_alphanumeric(code[0]) || std::any_of(code.begin(), code.end(), is_alphanumeric))) {
    return false;
  }
  note({.kind = FindingKind::kOddCode,
        .words = std::string(shown_text(code)),
        .outside_ascii = outside_ascii});
  return true;
}

// A marker that is a word, before the name a line gives.
void ListChecker::check_marker(const Scan& scan) {
  if (scan.fields.size() == 3 && is_word(scan.fields[1])) {
    note({.kind = FindingKind::kWordMarker,
          .words = std::string(shown_text(scan.fields[1])),
          .name = std::string(shown_text(scan.fields[2]))});
  }
}

void ListChecker::open_entry(LineRole role) {
  in_pair_ = role == LineRole::kPairOpener;
  in_group_ = role == LineRole::kGroupOpener;
  opener_line_ = line_number_;
  opener_text_ = shown_text(line_);
  codes_appended_ = 0;
  last_marked_line_ = line_number_;
  after_broken_branch_mark_ = false;
}

void ListChecker::entry_completed(std::string_view name, std::string_view /*codes*/) {
  ++cheats_;
  // The findings noted since the entry's first line are its own: a single
  // line's quote the name it gave the cheat, and any that is about the
  // reading of its lines tells why it is named as it is.
  bool explained = false;
  for (Finding& finding : noted_) {
    if (needs_name(finding.kind)) finding.name = shown_text(name);
    explained = explained ||
                (finding.kind != FindingKind::kZeroByte && finding.kind != FindingKind::kLoneCr);
  }
  if (is_tree_mark(name) && !explained) {
    Finding finding{.kind = FindingKind::kTreeMarkName, .name = std::string(name)};
    if (in_pair_ || in_group_) {
      note_at_opener(std::move(finding));
    } else {
      note(std::move(finding));
    }
  }
  in_pair_ = false;
  in_group_ = false;
  report_noted();
}

void ListChecker::input_ended_before(LineRole role) {
  if (role == LineRole::kPairCloser) {
    note_at_opener({.kind = FindingKind::kPairWithoutSecondLine});
    return;
  }
  // The lines after the group's last marked one are most likely lines of
  // their own that the group took for want of its closer, which this
  // finding tells.
  std::erase_if(noted_, [&](const Finding& finding) {
    return finding.kind == FindingKind::kUnmarkedGroupLine && finding.line > last_marked_line_;
  });
  note_at_opener({.kind = FindingKind::kGroupClosedByEnd, .lines_taken = codes_appended_});
}

void ListChecker::list_ended() {
  if (input_ != nullptr) {
    byte_order_mark_ = input_->passed_over_byte_order_mark();
    if (input_->ended_at_end_mark()) {
      const TextInput::EndMark mark = input_->read_past_end_mark();
      // A 0x1A as the last byte is the old mark of the end of a text file.
      if (mark.bytes_after > 0) {
        const bool own_line = mark.starts_line || line_number_ == 0;
        Finding finding{.kind = FindingKind::kEndMark,
                        .column = own_line ? 1 : line_.size() + 1,
                        .bytes_unread = mark.bytes_after,
                        .lines_unread = mark.lines_after};
        finding.line = own_line ? line_number_ + 1 : line_number_;
        finding.text = own_line ? "" : shown_text(line_);
        noted_.push_back(std::move(finding));
      }
    }
  }
  report_noted();
}

void ListChecker::note(Finding finding) {
  finding.line = line_number_;
  finding.text = shown_text(line_);
  noted_.push_back(std::move(finding));
}

void ListChecker::note_at_opener(Finding finding) {
  finding.line = opener_line_;
  finding.text = opener_text_;
  noted_.push_back(std::move(finding));
}

void ListChecker::report_noted() {
  std::stable_sort(noted_.begin(), noted_.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  for (const Finding& finding : noted_) {
    ++findings_;
    report_(finding);
  }
  noted_.clear();
}

ListCheck check_list(ByteSource& input, ListChecker::Report report, std::size_t block_size) {
  TextInput text_in(input, block_size);
  ListChecker checker(std::move(report));
  PatReader reader(text_in, &checker);
  while (reader.next()) {
  }
  return {.cheats = checker.cheats(),
          .findings = checker.findings(),
          .byte_order_mark = checker.passed_over_byte_order_mark(),
          .failure = text_in.failure()};
}
