#ifndef CHTCONV_PAT_PAT_READER_STEPS_H_
#define CHTCONV_PAT_PAT_READER_STEPS_H_

// The steps of BasicPatReader that run out of line, for the file that makes
// the reader for its observer (pat_reader.cc for the conversion's).

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "pat/pat_reader.h"
#include "pat/reader_patterns.h"
#include "pat/scan_pattern.h"

namespace pat_marks {

constexpr std::string_view kSkipCode = "NOTA-CODE";
constexpr std::string_view kPairOpener = "\\_";
constexpr std::string_view kGroupOpener = "|\\";
constexpr std::string_view kBranchMark = "| |_";
constexpr std::string_view kMemberMark = "| |-";
constexpr std::string_view kGroupCloser = "|/";

}  // namespace pat_marks

namespace pat_reader_steps {

// Stores the first `count` fields a scan took; the others keep their values.
template <std::size_t N>
void store(const std::array<std::string_view, N>& taken, int count,
           std::initializer_list<TextField*> fields) {
  for (int i = 0; i < count; ++i) fields.begin()[i]->set(taken[static_cast<std::size_t>(i)]);
}

}  // namespace pat_reader_steps

template <typename Observer, typename Patterns>
bool BasicPatReader<Observer, Patterns>::process_entry(const Taken& taken, int filled) {
  using namespace pat_marks;
  using pat_reader_steps::store;
  Entry& e = entry_;
  // The first scan's fields are its first two; a single line takes all
  // three, and most lines are single lines. They are stored here in one
  // step, which must leave every field as the general path below leaves it
  // for such a line: the first scan's two fields into the code list and
  // the name, then all three into the code, the marker and the name. The
  // reader's tests show it (SingleLineStoresWhatTheGeneralPathStores).
  if (filled == 3 && taken[0] != kSkipCode && taken[1] != kPairOpener && taken[1] != kGroupOpener) {
    e.codes.set(taken[0]);
    e.code.set(taken[0]);
    e.marker.set(taken[1]);
    e.name.set(taken[2]);
    return true;
  }
  store(taken, std::min(filled, 2), {&e.codes, &e.name});
  if (e.codes == kSkipCode) return false;
  if (filled == 1) observer_.code_only_cheat();
  if (e.name == kPairOpener) {
    complete_pair();
  } else if (e.name == kGroupOpener) {
    complete_group();
  } else {
    store(taken, filled, {&e.code, &e.marker, &e.name});
  }
  return true;
}

// The line after "\_" closes the pair with "/" and carries the name. At the
// end of the input the pair is complete with its opener alone.
template <typename Observer, typename Patterns>
void BasicPatReader<Observer, Patterns>::complete_pair() {
  using pat_reader_steps::store;
  observer_.pair_opens();
  Entry& e = entry_;
  Taken taken;
  const int filled = scan_next_line<Patterns::kPairCloser>(taken);
  if (filled == 0) {
    observer_.pair_cut_short();
    return;
  }
  observer_.pair_second_line();
  store(taken, filled, {&e.code, &e.marker, &e.name});
  append_code();
}

// Every line after "|\" adds its code, up to a line whose rest is exactly
// "|/" or the end of the input. The name is the last one a member line
// ("| |-") or a branch line (the line after "| |_") supplies.
template <typename Observer, typename Patterns>
void BasicPatReader<Observer, Patterns>::complete_group() {
  using namespace pat_marks;
  using pat_reader_steps::store;
  observer_.group_opens();
  Entry& e = entry_;
  std::array<std::string_view, 2> code_and_tail;
  TextInput::Line line;
  while (const int filled = scan_next_line<Patterns::kGroupLine>(code_and_tail, &line)) {
    store(code_and_tail, filled, {&e.code, &e.tail});
    observer_.group_line(e.tail.view(), filled);
    append_code();
    Taken taken;
    if (e.tail == kBranchMark) {
      const int branch_filled = scan_next_line<Patterns::kBranchLine>(taken);
      if (branch_filled == 0) {
        observer_.group_cut_short();
        return;
      }
      store(taken, branch_filled, {&e.code, &e.marker, &e.name});
      append_code();
    } else if (e.tail.starts_with(kMemberMark)) {
      store(taken, ScanPattern::scan_fixed<Patterns::kMemberLine>(line.text, line.masks, taken),
            {&e.code, &e.marker, &e.name});
    } else if (e.tail == kGroupCloser) {
      return;
    }
  }
  observer_.group_cut_short();
}

template <typename Observer, typename Patterns>
void BasicPatReader<Observer, Patterns>::append_code() {
  entry_.codes.append({", ", entry_.code.view()});
  observer_.code_appended();
}

#endif  // CHTCONV_PAT_PAT_READER_STEPS_H_
