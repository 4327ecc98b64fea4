#ifndef CHTCONV_PAT_LIST_CHECK_H_
#define CHTCONV_PAT_LIST_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pat/finding.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"

// Follows the reader through a list and reports each finding (finding.h),
// one a mistake, in the order of the lines: the findings of a pair or a
// group, some of which are known only at its end, are reported once it is
// complete. Counts the cheats and the physical lines, which a conversion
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
  void line_read(std::string_view line) override;
  void line_scanned(LineRole role, const Scan& scan) override;
  void entry_completed(std::string_view name, std::string_view codes) override;
  void input_ended_before(LineRole role) override;
  void list_ended() override;

 private:
  std::string_view after_code(const Scan& scan) const;
  void first_line(LineRole role, const Scan& scan);
  void group_line(const Scan& scan);
  bool check_code(std::string_view code);
  void check_marker(const Scan& scan);
  void open_entry(LineRole role);
  void note(Finding finding);
  void note_at_opener(Finding finding);
  void report_noted();

  Report report_;
  TextInput* input_ = nullptr;
  bool byte_order_mark_ = false;
  std::uint64_t line_number_ = 0;
  std::string_view line_;  // the line read last
  std::string_view read_;  // the same up to its first zero byte, where the scans end
  // The current pair or group: its opener's line and text (a copy: the
  // line moves while the entry's later lines are read), and the codes its
  // later lines added.
  bool in_pair_ = false;
  bool in_group_ = false;
  std::uint64_t opener_line_ = 0;
  std::string opener_text_;
  std::uint64_t codes_appended_ = 0;
  // The last line of the group with one of a group's marks.
  std::uint64_t last_marked_line_ = 0;
  // The group line before had a branch mark with more after it.
  bool after_broken_branch_mark_ = false;
  // Findings not yet reported: those since the line of the entry under
  // way began, reported in the order of their lines once it is complete.
  std::vector<Finding> noted_;
  std::uint64_t cheats_ = 0;
  std::uint64_t findings_ = 0;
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
