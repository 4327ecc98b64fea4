#ifndef CHTCONV_PAT_LIST_CHECK_H_
#define CHTCONV_PAT_LIST_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pat/finding.h"
#include "pat/pat_reader.h"
#include "text/byte_stream.h"
#include "text/text_input.h"

// Follows the reader through a list and reports each finding (finding.h)
// as it is found: in the order of the lines, except that a group the end
// of the list closed is found, and reported, only at the end. Counts the
// cheats and the physical lines, which a conversion never does.
class ListChecker : public ReadingObserver {
 public:
  using Report = std::function<void(const Finding&)>;
  explicit ListChecker(Report report) : report_(std::move(report)) {}

  std::uint64_t cheats() const { return cheats_; }
  std::uint64_t findings() const { return findings_; }

  void reading_from(TextInput& input) override { input_ = &input; }
  void line_read(std::string_view line) override;
  void line_scanned(LineRole role, const Scan& scan) override;
  void entry_completed(std::string_view name, std::string_view codes) override;
  void input_ended_before(LineRole role) override;
  void list_ended() override;

 private:
  void note_byte_order_mark();
  void report_here(Finding finding);
  void report_at_opener(Finding finding);
  void report(const Finding& finding);

  Report report_;
  const TextInput* input_ = nullptr;
  std::uint64_t line_number_ = 0;
  std::string_view line_;  // the line read last
  bool opened_ = false;    // the current entry is a pair or a group
  std::uint64_t opener_line_ = 0;
  // A copy of the opener's text, which moves while the entry's later lines
  // are read.
  std::string opener_text_;
  std::uint64_t codes_appended_ = 0;  // since the opener
  std::uint64_t cheats_ = 0;
  std::uint64_t findings_ = 0;
};

// What checking a list came to.
struct ListCheck {
  std::uint64_t cheats = 0;    // the cheats its cheat file would hold
  std::uint64_t findings = 0;  // the findings reported
  // Why reading stopped short, where it did: the check is then incomplete.
  TextInput::Failure failure = TextInput::Failure::kNone;
};

// Reads the PAT list in `input` exactly as a conversion does, writing
// nothing, and reports each finding to `report` as ListChecker does. A line
// that does not fit in memory throws std::bad_alloc, as in a conversion.
ListCheck check_list(ByteSource& input, ListChecker::Report report,
                     std::size_t block_size = TextInput::kBlockSize);

#endif  // CHTCONV_PAT_LIST_CHECK_H_
