#ifndef CHTCONV_PAT_LIST_CHECK_H_
#define CHTCONV_PAT_LIST_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pat/code_habits.h"
#include "pat/finding.h"
#include "pat/line_encoding.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"

// Follows the reader through a list and reports each finding (finding.h),
// one a mistake, in the order of the lines. It judges each line from what
// the reader tells of it (the fields each scan filled or left, where it
// stopped) and from the format's marks, and scans nothing itself. A
// finding is recorded whole, once all it says is known; those of a pair or
// a group wait for its end, as some of them (its name, its end) are at its
// first line. Counts the cheats and the physical lines, which a conversion
// never does.
class ListChecker : public ReadingObserver {
 public:
  using Report = std::function<void(const Finding&)>;
  explicit ListChecker(Report report) : report_(std::move(report)) {}

  std::uint64_t cheats() const { return cheats_; }
  std::uint64_t findings() const { return findings_; }
  // Whether the input started with a UTF-8 byte-order mark, passed over.
  bool passed_over_byte_order_mark() const { return byte_order_mark_; }

  void reading_from(TextInput& input) override { input_ = &input; }
  void line_read(std::string_view line, std::string_view scanned) override;
  void line_scanned(const Scan& scan) override;
  void entry_completed(std::string_view name, std::string_view codes) override;
  void input_ended_before(LineRole role) override;
  void list_ended() override;

 private:
  enum class Entry : unsigned char { kNone, kPair, kGroup };
  // A "|\" inside a group: told of once the group's end is known.
  struct InnerOpener {
    std::uint64_t line;
    std::uint64_t column;
    std::string text;
  };

  void first_line(const Scan& scan);
  void pair_closer(const Scan& scan);
  void group_line(const Scan& scan);
  void member_line(const Scan& scan);
  void branch_line(const Scan& scan);
  void named_line(const Scan& scan);
  void line_checks(const Scan& scan);
  bool code_checks(const Scan& scan);
  bool odd_code(const Scan& scan);
  void tab_in_text(const Scan& scan, std::size_t field);
  void marked_line_seen();
  Finding here(std::uint64_t column, FindingFacts facts) const;
  Finding at_opener(FindingFacts facts) const;
  void record(Finding finding);
  void record_other_encoding(EncodingVote::OddLine odd);
  void report_recorded();

  Report report_;
  TextInput* input_ = nullptr;
  bool byte_order_mark_ = false;
  std::uint64_t line_number_ = 0;
  std::string_view line_;  // the line read last
  // Findings recorded of the line read last that tell of its text, and
  // those it will have.
  std::uint64_t told_here_ = 0;
  // The last line scanned, blank lines passed over, for a line pasted twice.
  std::string previous_line_;
  std::uint64_t previous_line_number_ = 0;
  EncodingVote encoding_;
  CodeHabits codes_;
  // A code unlike the few codes before it, which the next code confirms
  // or not.
  struct WaitingCode {
    Finding finding;
    std::string code;
    CodeHabits::Unlike unlike;
  };
  std::optional<WaitingCode> waiting_code_;
  // The current entry: whether a finding other than of the bytes of its
  // lines tells why it is as it is; for a pair or a group, its opener's
  // line, the column of its mark and its text (a copy: the line moves
  // while the entry's later lines are read), and the codes its later lines
  // added.
  Entry entry_ = Entry::kNone;
  bool explained_ = false;
  std::uint64_t name_column_ = 0;  // a single line's: where its name starts
  std::uint64_t opener_line_ = 0;
  std::uint64_t opener_column_ = 0;
  std::string opener_text_;
  std::uint64_t codes_appended_ = 0;
  bool ended_by_input_ = false;
  // The group line before had a branch mark with more after it.
  bool after_broken_branch_mark_ = false;
  // The group line before held only a code and took a branch mark.
  bool after_held_branch_mark_ = false;
  // Lines of the group with none of its marks since the last line with
  // one: mistakes of their own once a later line shows the group goes on,
  // lines the group took for want of its "|/" if the list ends first.
  std::vector<Finding> unmarked_lines_;
  std::vector<InnerOpener> inner_openers_;
  // Findings recorded and not yet reported, in the order of their lines:
  // those of the entry under way wait for its end.
  std::vector<Finding> recorded_;
  std::uint64_t cheats_ = 0;
  std::uint64_t findings_ = 0;
  static constexpr std::size_t kMostFindingsWaiting = 1000;
};

// What checking a list came to.
struct ListCheck {
  std::uint64_t cheats = 0;      // the cheats its cheat file would hold
  std::uint64_t findings = 0;    // the findings reported
  bool byte_order_mark = false;  // a UTF-8 byte-order mark at the start was passed over
  // Why reading stopped short, where it did: the check is then incomplete.
  TextInput::Failure failure = TextInput::Failure::kNone;
};

// Reads the PAT list in `input` exactly as a conversion does, writing
// nothing, and reports each finding to `report` as ListChecker does. A line
// that does not fit in memory throws std::bad_alloc, as in a conversion.
ListCheck check_list(ByteSource& input, ListChecker::Report report,
                     std::size_t block_size = TextInput::kBlockSize);

#endif  // CHTCONV_PAT_LIST_CHECK_H_
