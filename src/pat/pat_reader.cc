// How a PAT cheat list is read.
//
// A line is a code, white space, and a shape that depends on the kind of
// line: a marker (a token such as "-" that comes before the name, read and
// never used) and the cheat's name, or a tree mark that ties the line to
// the lines before and after it:
//
//   NOTA-CODE    - Player          a skip line: no cheat
//   FF0100:0005  - Infinite lives  a single-line cheat
//   FF0200:0001  \_ Level select   a pair: "\_" opens it,
//   FF0202:0001  / - Level select  the next line closes it with "/"
//   FF0300:00FF  |\ Weapons        a group: "|\" opens it,
//   FF0302:0001  | |- x Laser      a member, with a name
//   FF0304:0002  | |_              a branch mark: the next line is
//   FF0306:0003  | | y Homing bomb   its branch line, with a name
//   FF0308:0004  |/                the group's closer
//
// Every line is scanned with a pattern of the C library's scanf, with its
// conventions: the reader reads what sscanf would have read. A pair or a
// group becomes one entry whose code list holds all its codes, separated
// by ", ", and whose name is the last name one of its lines gave.

#include "pat/pat_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "text/byte_search.h"

// ---------------------------------------------------------------------------
// Scanning a line, with the conventions of sscanf that matter here:
//   - white space in a pattern matches any run of white space in the line,
//     none included;
//   - "%s" passes over white space, then takes the longest run of other
//     bytes, at least one;
//   - "%[^\r\n]" takes the longest run of bytes other than CR and LF, at
//     least one, without passing over white space first;
//   - any other byte of the pattern must be the next byte of the line;
//   - the scan stops at the first of these that fails, and at the end of
//     the line, which is its first NUL byte: the fields filled until then
//     keep their new values, the others their old ones.

namespace {

// The end of the "%s" token from `at`: white space or the end of the line.
std::size_t token_end(std::string_view line, std::size_t at) {
  return find_stop<0x21>(line, at, [](char c) { return is_scan_space(c) || c == '\0'; });
}

// The end of the "%[^\r\n]" run from `at`: CR, LF or the end of the line.
std::size_t not_cr_lf_end(std::string_view line, std::size_t at) {
  return find_stop<0x0E>(line, at, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The first byte from `at` that is not white space.
std::size_t skip_space(std::string_view line, std::size_t at) {
  while (at < line.size() && is_scan_space(line[at])) ++at;
  return at;
}

}  // namespace

// Each conversion is passed to its last byte, which the loop steps over.
ScanPattern::ScanPattern(std::string_view text) : text_(text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (is_scan_space(rest[0])) {
      if (count_ == 0 || steps_[count_ - 1] != Step::kSpace) add(Step::kSpace);
    } else if (rest[0] != '%') {
      add(Step::kLiteral, rest[0]);
    } else if (rest.starts_with("%s")) {
      // "%s" passes over white space itself.
      if (count_ > 0 && steps_[count_ - 1] == Step::kSpace) --count_;
      add(Step::kToken);
      i += 1;
    } else if (rest.starts_with("%[^\r\n]")) {
      add(Step::kNotCrLf);
      i += 5;
    } else {
      throw std::invalid_argument("a conversion the scans do not know");
    }
  }
}

void ScanPattern::add(Step step, char literal) {
  if (count_ == steps_.size()) throw std::length_error("scan pattern too long");
  literals_[count_] = literal;
  steps_[count_++] = step;
}

ScanOutcome ScanPattern::scan(std::string_view line, std::span<std::string_view> fields) const {
  int filled = 0;
  std::size_t at = 0;
  unsigned i = 0;
  for (; i < count_; ++i) {
    switch (steps_[i]) {
      case Step::kSpace:
        at = skip_space(line, at);
        continue;
      case Step::kLiteral:
        if (at == line.size() || line[at] != literals_[i]) return {filled, i, at};
        ++at;
        continue;
      case Step::kToken:
      case Step::kNotCrLf:
        break;
    }
    if (static_cast<std::size_t>(filled) == fields.size()) break;
    const bool token = steps_[i] == Step::kToken;
    const std::size_t start = token ? skip_space(line, at) : at;
    const std::size_t end = token ? token_end(line, start) : not_cr_lf_end(line, start);
    if (end == start) return {filled, i, start};
    fields[static_cast<std::size_t>(filled++)] = line.substr(start, end - start);
    at = end;
  }
  return {filled, i, at};
}

// ---------------------------------------------------------------------------
// The patterns of the lines.

namespace {

// The first line of an entry. Its first two fields are those of "%s\t%s",
// the scan that tells what the line starts (see PatReader::next).
const ScanPattern kSingleLine("%s\t%s %[^\r\n]");
// The line after a pair's opener.
const ScanPattern kPairCloserLine("%s\t/ %s %[^\r\n]");
// A line of a group, then again for a member ("| |-").
const ScanPattern kGroupLine("%s\t%[^\r\n]");
const ScanPattern kMemberLine("%s\t| |-%s %[^\r\n]");
// The line after a branch mark ("| |_").
const ScanPattern kBranchLine("%s\t| | %s %[^\r\n]");

const ScanPattern* const kPatterns[] = {&kSingleLine, &kPairCloserLine, &kGroupLine, &kMemberLine,
                                        &kBranchLine};

}  // namespace

std::span<const ScanPattern* const> reader_patterns() { return kPatterns; }

// ---------------------------------------------------------------------------
// Reading entries.

using namespace pat_marks;

// Reads the next line that is not blank and scans it with `pattern`; at
// the end of the input, nothing is filled. Blank lines carry no cheat and
// are passed over wherever they stand; they are the lines every pattern of
// the reader fills no field from, as each starts with "%s", so the scan
// itself tells them.
ScanOutcome PatReader::scan_next_line(const ScanPattern& pattern, Fields& fields) {
  ScanOutcome outcome;
  do {
    // The fields point into the lines read so far; before those move, the
    // fields take copies.
    if (!input_.read_line(&line_, [this] {
          for (TextField& field : state_) field.keep();
        })) {
      return {};
    }
    if (observer_ != nullptr) [[unlikely]] {
      scanned_ = line_.substr(0, line_.find('\0'));
      observer_->line_read(line_, scanned_);
    }
    outcome = pattern.scan(line_, fields);
  } while (outcome.filled == 0);
  return outcome;
}

// Stores the first `count` fields a scan took; the others keep their values.
void PatReader::store(const Fields& fields, int count, std::initializer_list<Field> into) {
  for (int i = 0; i < count; ++i) {
    state_[into.begin()[i]].set(fields[static_cast<std::size_t>(i)]);
  }
}

// Tells the observer how the line was scanned: the fields the scan filled,
// and for the others the entry fields `held` names, in the pattern's order,
// as they stand.
void PatReader::tell(LineRole role, const ScanPattern& pattern, const Fields& fields,
                     const ScanOutcome& outcome, std::initializer_list<Field> held) {
  if (observer_ == nullptr) [[likely]]
    return;
  Fields values{};
  for (std::size_t i = 0; i < held.size(); ++i) {
    values[i] = static_cast<int>(i) < outcome.filled ? fields[i] : state_[held.begin()[i]].view();
  }
  observer_->line_scanned({.role = role,
                           .line = scanned_,
                           .pattern = &pattern,
                           .outcome = outcome,
                           .fields = std::span(values).first(held.size())});
}

// An entry starts with a line scanned with "%s\t%s": its code goes into the
// code list and the token after it into the name. NOTA-CODE makes it a
// skip line; "\_" opens a pair and "|\" a group; anything else is a single
// line, scanned again with "%s\t%s %[^\r\n]" into the code, the marker and
// the name. The first scan's pattern is the start of the single-line one,
// so one scan with the longer pattern serves both.
bool PatReader::next() {
  Fields first;
  while (true) {
    const ScanOutcome outcome = scan_next_line(kSingleLine, first);
    if (outcome.filled == 0) break;
    if (process_entry(first, outcome)) {
      if (observer_ != nullptr) [[unlikely]]
        observer_->entry_completed(name(), codes());
      return true;
    }
  }
  if (observer_ != nullptr) [[unlikely]]
    observer_->list_ended();
  return false;
}

// False for a skip line, which yields no entry.
bool PatReader::process_entry(const Fields& first, const ScanOutcome& outcome) {
  // The fields of "%s\t%s", the first scan's, that the longer scan filled.
  const int first_scan_filled = std::min(outcome.filled, 2);
  store(first, first_scan_filled, {kCodes, kName});
  const std::initializer_list<Field> held = {kCodes, kName, kName};
  if (state_[kCodes] == kSkipCode) {
    tell(LineRole::kSkip, kSingleLine, first, outcome, held);
    return false;
  }
  if (state_[kName] == kPairOpener) {
    tell(LineRole::kPairOpener, kSingleLine, first, outcome, held);
    complete_pair();
  } else if (state_[kName] == kGroupOpener) {
    tell(LineRole::kGroupOpener, kSingleLine, first, outcome, held);
    complete_group();
  } else {
    store(first, outcome.filled, {kCode, kMarker, kName});
    tell(LineRole::kSingle, kSingleLine, first, outcome, {kCode, kMarker, kName});
  }
  return true;
}

// The line after "\_" closes the pair with "/" and carries the name. At the
// end of the input the pair is complete with its opener alone.
void PatReader::complete_pair() { take_named_line(kPairCloserLine, LineRole::kPairCloser); }

// Every line after "|\" adds its code, up to a line whose rest after the
// code is exactly "|/", or the end of the input. The name is the last one
// a member line ("| |-") or a branch line (the line after "| |_") gives.
// A line that leaves the rest out is tested with the rest of the line
// before it.
void PatReader::complete_group() {
  Fields fields;
  while (true) {
    const ScanOutcome outcome = scan_next_line(kGroupLine, fields);
    if (outcome.filled == 0) break;
    store(fields, outcome.filled, {kCode, kTail});
    tell(LineRole::kGroupLine, kGroupLine, fields, outcome, {kCode, kTail});
    append_code();
    if (state_[kTail] == kBranchMark) {
      if (!take_named_line(kBranchLine, LineRole::kBranchLine)) return;
    } else if (state_[kTail].starts_with(kMemberMark)) {
      const ScanOutcome member = kMemberLine.scan(line_, fields);
      store(fields, member.filled, {kCode, kMarker, kName});
      tell(LineRole::kMemberLine, kMemberLine, fields, member, {kCode, kMarker, kName});
    } else if (state_[kTail] == kGroupCloser) {
      return;
    }
  }
  if (observer_ != nullptr) [[unlikely]]
    observer_->input_ended_before(LineRole::kGroupLine);
}

// Reads the line a pair's opener or a branch mark calls for, which adds its
// code and gives the entry its name. False when the input ended first: the
// entry is complete with what it has.
bool PatReader::take_named_line(const ScanPattern& pattern, LineRole role) {
  Fields fields;
  const ScanOutcome outcome = scan_next_line(pattern, fields);
  if (outcome.filled == 0) {
    if (observer_ != nullptr) [[unlikely]]
      observer_->input_ended_before(role);
    return false;
  }
  store(fields, outcome.filled, {kCode, kMarker, kName});
  tell(role, pattern, fields, outcome, {kCode, kMarker, kName});
  append_code();
  return true;
}

void PatReader::append_code() { state_[kCodes].append({", ", state_[kCode].view()}); }
