#include "pat/list_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "text/byte_search.h"

namespace {

using namespace pat_marks;
using namespace findings;

// The fields of the patterns, in their order.
constexpr std::size_t kCodeField = 0;
constexpr std::size_t kMarkerField = 1;  // a group line's: the rest after the code
constexpr std::size_t kNameField = 2;

bool is_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_punctuation(char c) { return c > ' ' && c < '\x7f' && !is_alphanumeric(c); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_in_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// One character: one byte, one UTF-8 character, or two bytes that a
// double-byte code page (Shift_JIS, GBK, Big5, EUC-KR) reads as one.
bool is_one_character(std::string_view token) {
  if (token.size() == 1) return true;
  const auto lead = static_cast<unsigned char>(token[0]);
  if (lead < 0x80) return false;
  if (token.size() == 2) return true;
  const std::size_t utf8_size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 0;
  return token.size() == utf8_size && std::all_of(token.begin() + 1, token.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
         });
}

bool is_punctuation_run(std::string_view token) {
  return std::all_of(token.begin(), token.end(), is_punctuation);
}

// The marker characters of input methods and word processors, in UTF-8:
// the middle dots, the dashes and the minus sign, the bullet, and the
// full-width forms of the ASCII ones.
constexpr std::string_view kWideMarkers[] = {
    "\xC2\xB7",     "\xE2\x80\x90", "\xE2\x80\x91", "\xE2\x80\x92", "\xE2\x80\x93", "\xE2\x80\x94",
    "\xE2\x80\x95", "\xE2\x80\xA2", "\xE2\x88\x92", "\xE3\x83\xBB", "\xEF\xBC\x8D", "\xEF\xBC\x8A",
    "\xEF\xBC\x8B", "\xEF\xBC\x9E", "\xEF\xBC\x9D", "\xEF\xBD\x9E"};

// The size of the marker's character that `token` starts with, or 0.
std::size_t leading_marker_size(std::string_view token) {
  if (token.empty()) return 0;
  if (static_cast<unsigned char>(token[0]) < 0x80) {
    return kMarkerCharacters.find(token[0]) != std::string_view::npos ? 1 : 0;
  }
  // Most names start with a letter: its first byte rules out the wide
  // markers before any is compared whole.
  for (std::string_view wide : kWideMarkers) {
    if (wide[0] == token[0] && token.starts_with(wide)) return wide.size();
  }
  return 0;
}

// A run of punctuation and markers' characters ("--", "->", "——").
bool is_marker_run(std::string_view token) {
  while (!token.empty()) {
    const std::size_t size = is_punctuation(token[0]) ? 1 : leading_marker_size(token);
    if (size == 0) return false;
    token.remove_prefix(size);
  }
  return true;
}

// What authors write before a name: one character ("-", "x", "*", "・"),
// or a run of punctuation or of markers' characters ("--", "->", "——").
// Anything else is a word, whatever its script.
bool is_marker(std::string_view token) { return is_one_character(token) || is_marker_run(token); }

// The spaces that are no white space to the reading, in UTF-8.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// A marker's character glued to what follows it, a letter or a space that
// is no white space: the size of the marker, or 0.
std::size_t glued_marker_size(std::string_view token) {
  const std::size_t size = leading_marker_size(token);
  if (size == 0 || size == token.size()) return 0;
  const std::string_view rest = token.substr(size);
  if (rest.starts_with(kIdeographicSpace) || rest.starts_with(kNoBreakSpace)) return size;
  // A run of markers ("--", "——") is a marker of its own.
  if (is_punctuation(rest[0]) || leading_marker_size(rest) != 0) return 0;
  return size;
}

// A token of the same shape as the line's code: its digits and capitals,
// small letters and other bytes at the same places.
bool looks_like(std::string_view token, std::string_view code) {
  const auto shape = [](char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return 'A';
    if (c >= 'a' && c <= 'z') return 'a';
    return c;
  };
  return token.size() >= 4 && token.size() == code.size() &&
         std::equal(token.begin(), token.end(), code.begin(),
                    [&](char a, char b) { return shape(a) == shape(b); });
}

// A name that starts with what is a marker or a piece of a tree mark, not
// a word: the same marker again, a marker's character alone before white
// space, or a bar, a slash or a backslash. Other punctuation alone ("? Box",
// "# 2 Start") starts names.
bool starts_with_marker(std::string_view name, std::string_view marker) {
  const auto blank_after = [&](std::size_t size) {
    return name.size() > size && is_scan_space(name[size]);
  };
  const std::size_t marker_size = leading_marker_size(name);
  return (name.starts_with(marker) && blank_after(marker.size())) ||
         (marker_size != 0 && blank_after(marker_size)) || name[0] == '|' || name[0] == '\\' ||
         name[0] == '/';
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The shortest run of hexadecimal digits and separators taken for a code
// where no code of the list was read yet.
constexpr std::size_t kShortestUnknownCode = 8;

// Bytes that are the same but for the hexadecimal digits, which may be
// any, with a digit where the code has one: a token of the shape of
// `code`. Compared from the end, where a word before white space most
// often differs at once.
bool same_shape(std::string_view token, std::string_view code) {
  bool digit = false;
  for (std::size_t i = code.size(); i-- > 0;) {
    if (is_hex_digit(code[i]) ? !is_hex_digit(token[i]) : token[i] != code[i]) return false;
    digit = digit || (token[i] >= '0' && token[i] <= '9');
  }
  return digit || code.find_first_of("0123456789") == std::string_view::npos;
}

// Where a code ends `before`: a token of the shape of `code`, or where no
// code was read yet a run of hexadecimal digits and separators, with a
// digit, long as codes are. Its start, or npos.
std::size_t code_at_end(std::string_view before, std::string_view code) {
  if (code.empty()) {
    std::size_t start = before.size();
    bool digit = false;
    while (start > 0 && (is_hex_digit(before[start - 1]) || before[start - 1] == ':' ||
                         before[start - 1] == '-')) {
      --start;
      digit = digit || (before[start] >= '0' && before[start] <= '9');
    }
    return digit && before.size() - start >= kShortestUnknownCode ? start : std::string_view::npos;
  }
  if (code.size() < 4 || before.size() < code.size()) return std::string_view::npos;
  const std::size_t start = before.size() - code.size();
  return same_shape(before.substr(start), code) ? start : std::string_view::npos;
}

// The start of a line inside `text`: a token of the shape of `code` (see
// code_at_end), or NOTA-CODE, even glued to the word before it, then white
// space and a marker or a tree mark (or, for NOTA-CODE, the end of the
// text). Its place and size in `text`, or text.size() for none.
struct Place {
  std::size_t at;
  std::size_t size;
};
Place line_start_in(std::string_view text, std::string_view code) {
  const auto white = [](char c) { return is_scan_space(c); };
  // From the end of each word: the white space after it, and the word after.
  for (std::size_t space = find_stop<0x21>(text, 0, white); space < text.size();) {
    std::size_t next = space;
    while (next < text.size() && is_scan_space(text[next])) ++next;
    const std::size_t next_end = find_stop<0x21>(text, next, white);
    const std::string_view before = text.substr(0, space);
    const bool skip_code =
        space > 0 && text[space - 1] == kSkipCode.back() && before.ends_with(kSkipCode);
    const std::size_t start = space == 0  ? std::string_view::npos
                              : skip_code ? space - kSkipCode.size()
                                          : code_at_end(before, code);
    if (start != std::string_view::npos &&
        (next == next_end ? skip_code : is_marker(text.substr(next, next_end - next)))) {
      return {start, next_end - start};
    }
    space = next_end;
  }
  if (text.ends_with(kSkipCode) && text.size() > kSkipCode.size()) {
    return {text.size() - kSkipCode.size(), kSkipCode.size()};
  }
  return {text.size(), 0};
}

bool is_tree_mark(std::string_view name) {
  return std::find(kTreeMarks.begin(), kTreeMarks.end(), name) != kTreeMarks.end();
}

// The mark a line read as a single cheat starts with, where it is one that
// ties a line to the lines before it: its marker and name as the single
// line's scan split them.
std::string_view mark_of_a_later_line(const Scan& scan) {
  const std::string_view marker = scan.fields[kMarkerField];
  if (marker == kPairCloser) return kPairCloser;
  if (marker.starts_with(kGroupCloser)) return kGroupCloser;
  if (!scan.filled(kNameField)) return {};
  // "| |-", "| |_" and "| |": a bar as the marker, the rest of the mark
  // starting the name.
  for (std::string_view mark : {kMemberMark, kBranchMark, kBranchLineMark}) {
    const std::size_t blank = mark.find(' ');
    if (marker == mark.substr(0, blank) &&
        scan.fields[kNameField].starts_with(mark.substr(blank + 1))) {
      return mark;
    }
  }
  return {};
}

// "NOTA-CODE" in other letters' case, or with "_", a blank or a TAB for
// its hyphen: the words so written, or nothing.
std::string misspelt_skip_code(const Scan& scan) {
  const std::string_view code = scan.fields[kCodeField];
  if (code == kSkipCode) return {};
  const std::size_t hyphen = kSkipCode.find('-');
  if (code.size() == kSkipCode.size() && (code[hyphen] == '-' || code[hyphen] == '_')) {
    const bool spelt = equal_in_any_case(code.substr(0, hyphen), kSkipCode.substr(0, hyphen)) &&
                       equal_in_any_case(code.substr(hyphen + 1), kSkipCode.substr(hyphen + 1));
    return spelt ? std::string(code) : std::string();
  }
  // The two halves as two tokens, one blank or TAB between them.
  if (!scan.filled(kMarkerField) || !equal_in_any_case(code, kSkipCode.substr(0, hyphen)) ||
      !equal_in_any_case(scan.fields[kMarkerField], kSkipCode.substr(hyphen + 1)) ||
      scan.offset(kMarkerField) != scan.offset(kCodeField) + hyphen + 1) {
    return {};
  }
  return std::string(scan.line.substr(scan.offset(kCodeField), kSkipCode.size()));
}

// The entry's name after the line, as a finding quotes it.
std::string name_of(const Scan& scan) { return std::string(shown_text(scan.fields[kNameField])); }

std::uint64_t column_of(const Scan& scan, std::size_t field) { return scan.offset(field) + 1; }

std::uint64_t stop_column(const Scan& scan) { return scan.outcome.stop_at + 1; }

}  // namespace

void ListChecker::line_read(std::string_view line, std::string_view scanned) {
  // Findings of the lines before, outside any entry, are complete.
  if (entry_ == Entry::kNone) report_recorded();
  ++line_number_;
  line_ = line;
  told_here_ = 0;
  if (auto odd = encoding_.add(line_number_, line)) record_other_encoding(std::move(*odd));
  if (scanned.size() < line.size()) record(here(scanned.size() + 1, ZeroByte{}));
  if (const std::size_t cr = scanned.find('\r'); cr != std::string_view::npos) {
    const auto crs = static_cast<std::uint64_t>(std::count(scanned.begin(), scanned.end(), '\r'));
    record(here(cr + 1, LoneCr{.more = crs - 1}));
  }
}

void ListChecker::line_scanned(const Scan& scan) {
  switch (scan.role) {
    case LineRole::kSkip:
      tab_in_text(scan, kNameField);
      break;
    case LineRole::kSingle:
    case LineRole::kPairOpener:
    case LineRole::kGroupOpener:
      first_line(scan);
      break;
    case LineRole::kPairCloser:
      pair_closer(scan);
      break;
    case LineRole::kGroupLine:
      group_line(scan);
      break;
    case LineRole::kMemberLine:
      member_line(scan);
      break;
    case LineRole::kBranchLine:
      branch_line(scan);
      break;
  }
  // A group line that is a member is judged whole once scanned again.
  const std::string_view tail = scan.fields[kMarkerField];
  if (scan.role != LineRole::kGroupLine || tail == kBranchMark || !tail.starts_with(kMemberMark)) {
    line_checks(scan);
  }
}

// What a whole line may show where nothing else told of it: that it is
// the line before it again, or that it holds the start of another line.
void ListChecker::line_checks(const Scan& scan) {
  const bool repeated = previous_line_number_ != 0 && line_ == previous_line_;
  const std::uint64_t previous = previous_line_number_;
  previous_line_.assign(line_);
  previous_line_number_ = line_number_;
  if (told_here_ > 0) return;
  if (repeated && scan.role != LineRole::kSkip) {
    const bool in_entry = entry_ != Entry::kNone && scan.role != LineRole::kPairOpener &&
                          scan.role != LineRole::kGroupOpener;
    record(here(1, RepeatedLine{previous, in_entry ? opener_line_ : 0, entry_ == Entry::kGroup}));
    return;
  }
  const bool opener = scan.role == LineRole::kPairOpener || scan.role == LineRole::kGroupOpener;
  const std::size_t field = opener ? kNameField : kMarkerField;
  if (!scan.filled(field)) return;
  const std::size_t from = scan.offset(field);
  const std::string_view text = scan.line.substr(from);
  const std::string_view code =
      scan.role == LineRole::kSkip ? codes_.last() : scan.fields[kCodeField];
  const Place start = line_start_in(text, code);
  if (start.at == text.size()) return;
  // Quoted from the name, where the start is in it.
  std::size_t quoted_from = from;
  if (scan.filled(kNameField) && scan.offset(kNameField) <= from + start.at) {
    quoted_from = scan.offset(kNameField);
  }
  record(here(from + start.at + 1,
              LineStartInText{std::string(shown_text(text.substr(start.at, start.size))),
                              std::string(shown_text(scan.line.substr(quoted_from)))}));
}

// The first line of an entry.
void ListChecker::first_line(const Scan& scan) {
  explained_ = false;
  if (scan.role != LineRole::kSingle) {
    entry_ = scan.role == LineRole::kPairOpener ? Entry::kPair : Entry::kGroup;
    opener_line_ = line_number_;
    opener_column_ = scan.filled(kMarkerField) ? column_of(scan, kMarkerField) : stop_column(scan);
    opener_text_ = shown_text(line_);
    codes_appended_ = 0;
    ended_by_input_ = false;
    after_broken_branch_mark_ = false;
    after_held_branch_mark_ = false;
  }
  if (std::string misspelt = misspelt_skip_code(scan); !misspelt.empty()) {
    record(here(column_of(scan, kCodeField), SkipCodeMisspelt{std::move(misspelt)}));
    return;
  }
  if (code_checks(scan)) return;
  if (!scan.filled(kMarkerField)) {
    record(here(stop_column(scan), CodeOnly{}));
    return;
  }
  // What follows an opener's mark is not read, whatever its layout.
  if (scan.role != LineRole::kSingle) return;
  name_column_ = column_of(scan, scan.filled(kNameField) ? kNameField : kMarkerField);
  const std::string_view marker = scan.fields[kMarkerField];
  if (const std::string_view mark = mark_of_a_later_line(scan); !mark.empty()) {
    record(here(column_of(scan, kMarkerField), MarkWithoutEntry{mark, name_of(scan)}));
    return;
  }
  for (std::string_view opener : {kPairOpener, kGroupOpener}) {
    if (marker.size() > opener.size() && marker.starts_with(opener)) {
      record(here(column_of(scan, kMarkerField),
                  GluedOpener{opener, std::string(shown_text(marker)), name_of(scan)}));
      return;
    }
  }
  named_line(scan);
}

// The line after a pair's opener.
void ListChecker::pair_closer(const Scan& scan) {
  ++codes_appended_;
  if (scan.fields[kCodeField] == kSkipCode) {
    record(here(column_of(scan, kCodeField), SkipCodeInEntry{.opener_line = opener_line_}));
    return;
  }
  if (code_checks(scan)) return;
  // The scan stops at the pattern's "/" where the line has none.
  if (scan.stopped_at(ScanPattern::Step::kLiteral)) {
    record(here(stop_column(scan), PairWithoutSlash{opener_line_}));
    return;
  }
  if (scan.filled(kMarkerField)) named_line(scan);
}

void ListChecker::group_line(const Scan& scan) {
  ++codes_appended_;
  const bool after_broken_branch_mark = std::exchange(after_broken_branch_mark_, false);
  // A line of a code alone leaves the rest of the line before it.
  const bool has_tail = scan.filled(kMarkerField);
  const std::string_view tail = scan.fields[kMarkerField];
  if (has_tail && tail.starts_with('|')) marked_line_seen();
  if (scan.fields[kCodeField] == kSkipCode) {
    record(here(column_of(scan, kCodeField),
                SkipCodeInEntry{.opener_line = opener_line_, .in_group = true}));
    return;
  }
  if (code_checks(scan)) return;
  if (!has_tail) {
    // After a branch line the rest held is still the branch mark.
    if (tail == kBranchMark) {
      record(here(stop_column(scan), CodeOnlyAfterBranch{}));
      after_held_branch_mark_ = true;
    }
    return;
  }
  const std::uint64_t column = column_of(scan, kMarkerField);
  if (tail == kGroupCloser || tail == kBranchMark || tail.starts_with(kMemberMark)) return;
  for (std::string_view mark : {kGroupCloser, kBranchMark}) {
    if (tail.starts_with(mark)) {
      const std::string_view more = tail.substr(mark.size());
      record(here(column + mark.size(),
                  MarkWithMore{mark, std::all_of(more.begin(), more.end(), is_scan_space)}));
      after_broken_branch_mark_ = mark == kBranchMark;
      return;
    }
  }
  // Both are told of later, when the group's end shows what they are.
  ++told_here_;
  if (tail.starts_with(kGroupOpener)) {
    inner_openers_.push_back({line_number_, column, std::string(shown_text(line_))});
  } else if (!(after_broken_branch_mark && tail.starts_with(kBranchLineMark))) {
    // The line meant as the branch line of a broken branch mark is told of
    // by that mark's finding.
    unmarked_lines_.push_back(
        here(column, UnmarkedGroupLine{opener_line_, std::string(shown_text(tail))}));
  }
}

// A group line scanned again as a member ("| |-").
void ListChecker::member_line(const Scan& scan) {
  // A line of a code alone, with the member mark held from the line
  // before, does not get past the mark.
  if (scan.stopped_at(ScanPattern::Step::kLiteral)) return;
  if (scan.filled(kMarkerField)) {
    named_line(scan);
  } else {
    record(here(stop_column(scan), NamelessLine{kMemberMark, {}}));
  }
}

// The line after a branch mark ("| |_").
void ListChecker::branch_line(const Scan& scan) {
  ++codes_appended_;
  after_broken_branch_mark_ = false;
  // A line read as the branch line of a held branch mark is told of by
  // that line's finding.
  const bool after_held_branch_mark = std::exchange(after_held_branch_mark_, false);
  if (!after_held_branch_mark) marked_line_seen();
  if (scan.fields[kCodeField] == kSkipCode) {
    record(here(column_of(scan, kCodeField),
                SkipCodeInEntry{.opener_line = opener_line_, .in_group = true}));
    return;
  }
  if (code_checks(scan)) return;
  // The scan stops at one of the pattern's bars where the line lacks them.
  if (scan.stopped_at(ScanPattern::Step::kLiteral)) {
    if (after_held_branch_mark) return;
    const std::string_view text = scan.line.substr(scan.outcome.stop_at);
    record(here(stop_column(scan), UnmarkedGroupLine{opener_line_, std::string(shown_text(text))}));
  } else if (scan.filled(kMarkerField)) {
    named_line(scan);
  } else {
    record(here(stop_column(scan), NamelessLine{kBranchLineMark, {}}));
  }
}

// A line whose scan took a marker, and a name where one follows it.
void ListChecker::named_line(const Scan& scan) {
  const std::string_view marker = scan.fields[kMarkerField];
  const std::uint64_t column = column_of(scan, kMarkerField);
  const std::string_view name = scan.fields[kNameField];
  if (looks_like(marker, scan.fields[kCodeField])) {
    record(here(column, CodeAsMarker{std::string(shown_text(marker)), name_of(scan)}));
  } else if (const std::size_t glued = glued_marker_size(marker); glued != 0) {
    const std::string_view rest = marker.substr(glued);
    std::string glued_marker(marker.substr(0, glued));
    if (rest.starts_with(kIdeographicSpace) || rest.starts_with(kNoBreakSpace)) {
      record(here(column,
                  SpaceAfterMarker{std::move(glued_marker), rest.starts_with(kIdeographicSpace),
                                   std::string(shown_text(marker)), name_of(scan)}));
    } else {
      record(here(column, GluedMarker{std::move(glued_marker), std::string(shown_text(marker)),
                                      name_of(scan)}));
    }
  } else if (!scan.filled(kNameField)) {
    // The name is left as it was: a single line takes its marker as the
    // name, a pair's closer leaves the opener's mark (told of at the end),
    // and a group's member or branch line names nothing.
    if (scan.role == LineRole::kSingle) {
      if (is_punctuation_run(marker)) record(here(column, MarkerOnly{std::string(marker)}));
    } else if (scan.role != LineRole::kPairCloser) {
      const std::string_view mark =
          scan.role == LineRole::kMemberLine ? kMemberMark : kBranchLineMark;
      record(here(column, NamelessLine{mark, std::string(shown_text(marker))}));
    }
  } else if (!is_marker(marker)) {
    record(here(column, WordMarker{std::string(shown_text(marker)), name_of(scan)}));
  } else if (starts_with_marker(name, marker)) {
    record(here(column_of(scan, kNameField), MarkerInName{std::string(marker), name_of(scan)}));
  }
  if (scan.filled(kNameField)) tab_in_text(scan, kNameField);
}

// A code that can't be what the author meant as one, or that is like none
// of the list's: true when so recorded. The others are the list's habits.
bool ListChecker::code_checks(const Scan& scan) {
  if (odd_code(scan)) return true;
  const CodeHabits::Code code(scan.fields[kCodeField]);
  const std::uint64_t column = column_of(scan, kCodeField);
  if (codes_.ends_with_marker(code.text)) {
    record(here(column + code.text.size() - 1, MarkerOnCode{std::string(1, code.text.back()),
                                                            std::string(shown_text(code.text))}));
    return true;
  }
  // A code unlike the few before it is judged with the next one too, and
  // the findings from its line wait for it.
  if (waiting_code_) {
    if (CodeHabits::confirms(waiting_code_->unlike, waiting_code_->code, code)) {
      record(std::move(waiting_code_->finding));
    } else {
      codes_.add(waiting_code_->code, waiting_code_->unlike == CodeHabits::Unlike::kSmallLetters);
    }
    waiting_code_.reset();
  }
  const auto unlike_code = [&](CodeHabits::Unlike unlike) {
    const std::size_t shortest = unlike == CodeHabits::Unlike::kShort ? codes_.shortest() : 0;
    return here(column, UnlikeCode{std::string(shown_text(code.text)), shortest});
  };
  if (const CodeHabits::Unlike unlike = codes_.unlike(code); unlike != CodeHabits::Unlike::kNo) {
    record(unlike_code(unlike));
    return true;
  }
  if (const CodeHabits::Unlike unlike = codes_.unlike(code, 1); unlike != CodeHabits::Unlike::kNo) {
    waiting_code_ = WaitingCode{unlike_code(unlike), std::string(code.text), unlike};
    ++told_here_;
    return true;
  }
  codes_.add(code);
  return false;
}

bool ListChecker::odd_code(const Scan& scan) {
  const std::string_view code = scan.fields[kCodeField];
  unsigned bits = 0;
  for (char c : code) bits |= static_cast<unsigned char>(c);
  const bool outside_ascii = (bits & 0x80) != 0;
  if (!outside_ascii && std::any_of(code.begin(), code.end(), is_alphanumeric)) return false;
  record(here(column_of(scan, kCodeField), OddCode{std::string(shown_text(code)), outside_ascii}));
  return true;
}

// A TAB inside a field this line filled, which ends at a CR or LF only: most
// often the end of a line lost between two lines. White space at the end
// of the line, TABs too, is only layout.
void ListChecker::tab_in_text(const Scan& scan, std::size_t field) {
  if (!scan.filled(field)) return;
  const std::string_view text = scan.fields[field];
  std::string_view before_end = text;
  while (!before_end.empty() && is_scan_space(before_end.back())) before_end.remove_suffix(1);
  if (const std::size_t tab = before_end.find('\t'); tab != std::string_view::npos) {
    record(here(column_of(scan, field) + tab, TabInText{std::string(shown_text(text))}));
  }
}

// A line with one of a group's marks: the group went on past the lines
// without one before it, which were then mistakes of their own.
void ListChecker::marked_line_seen() {
  for (Finding& finding : unmarked_lines_) record(std::move(finding));
  unmarked_lines_.clear();
}

void ListChecker::entry_completed(std::string_view name, std::string_view /*codes*/) {
  ++cheats_;
  for (InnerOpener& opener : inner_openers_) {
    record({opener.line, opener.column, std::move(opener.text),
            OpenerInGroup{opener_line_, ended_by_input_ ? 0 : line_number_}});
  }
  inner_openers_.clear();
  // A cheat named by a tree mark is told of where no other finding of its
  // lines tells why.
  if (is_tree_mark(name) && !explained_) {
    const TreeMarkName facts{std::string(name)};
    record(entry_ == Entry::kNone ? here(name_column_, facts) : at_opener(facts));
  }
  entry_ = Entry::kNone;
  report_recorded();
}

void ListChecker::input_ended_before(LineRole role) {
  if (role == LineRole::kPairCloser) {
    record(at_opener(PairWithoutSecondLine{}));
    return;
  }
  // The lines after the group's last marked one are most likely lines of
  // their own that the group took for want of its closer, which this
  // finding tells.
  ended_by_input_ = true;
  unmarked_lines_.clear();
  record(at_opener(GroupClosedByEnd{codes_appended_}));
}

void ListChecker::list_ended() {
  waiting_code_.reset();
  if (auto odd = encoding_.settle()) record_other_encoding(std::move(*odd));
  if (input_ != nullptr) {
    byte_order_mark_ = input_->passed_over_byte_order_mark();
    if (input_->ended_at_end_mark()) {
      const TextInput::EndMark mark = input_->read_past_end_mark();
      // A 0x1A as the last byte is the old mark of the end of a text file.
      if (mark.bytes_after > 0) {
        const bool own_line = mark.starts_line || line_number_ == 0;
        const EndMark facts{mark.bytes_after, mark.lines_after};
        record(own_line ? Finding{line_number_ + 1, 1, "", facts} : here(line_.size() + 1, facts));
      }
    }
  }
  report_recorded();
}

Finding ListChecker::here(std::uint64_t column, FindingFacts facts) const {
  return {line_number_, column, std::string(shown_text(line_)), std::move(facts)};
}

Finding ListChecker::at_opener(FindingFacts facts) const {
  return {opener_line_, opener_column_, opener_text_, std::move(facts)};
}

// Findings are kept in the order of their lines, and of their columns in a
// line: those known only at an entry's end go before the findings of its
// later lines.
void ListChecker::record(Finding finding) {
  // Findings of a line's bytes explain nothing of its entry.
  if (!std::holds_alternative<ZeroByte>(finding.facts) &&
      !std::holds_alternative<LoneCr>(finding.facts) &&
      !std::holds_alternative<OtherEncoding>(finding.facts)) {
    explained_ = true;
    if (finding.line == line_number_) ++told_here_;
  }
  const auto place = std::upper_bound(
      recorded_.begin(), recorded_.end(), finding, [](const Finding& a, const Finding& b) {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
      });
  recorded_.insert(place, std::move(finding));
}

void ListChecker::record_other_encoding(EncodingVote::OddLine odd) {
  record({odd.line, odd.column, std::move(odd.text), OtherEncoding{odd.utf8}});
}

// Reports the findings recorded, but for those from the line on which the
// encoding's finding waits for the lines after it; they wait at most
// kMostFindingsWaiting, and then the lines read so far decide.
void ListChecker::report_recorded() {
  if (encoding_.waiting_from() != 0 && recorded_.size() > kMostFindingsWaiting) {
    if (auto odd = encoding_.settle()) record_other_encoding(std::move(*odd));
  }
  std::uint64_t waiting = encoding_.waiting_from();
  if (waiting_code_ && (waiting == 0 || waiting_code_->finding.line < waiting)) {
    waiting = waiting_code_->finding.line;
  }
  const auto end = waiting == 0 ? recorded_.end()
                                : std::lower_bound(recorded_.begin(), recorded_.end(), waiting,
                                                   [](const Finding& finding, std::uint64_t line) {
                                                     return finding.line < line;
                                                   });
  for (auto finding = recorded_.begin(); finding != end; ++finding) {
    ++findings_;
    report_(*finding);
  }
  recorded_.erase(recorded_.begin(), end);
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
