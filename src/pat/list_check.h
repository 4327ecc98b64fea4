#ifndef CHTCONV_PAT_LIST_CHECK_H_
#define CHTCONV_PAT_LIST_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "pat/finding.h"
#include "text/byte_stream.h"
#include "text/text_input.h"

// What checking a list came to.
struct ListCheck {
  std::uint64_t cheats = 0;    // the cheats its cheat file would hold
  std::uint64_t findings = 0;  // the findings reported
  // Why reading stopped short, where it did: the check is then incomplete.
  TextInput::Failure failure = TextInput::Failure::kNone;
};

// Reads the PAT list in `input` exactly as a conversion does, writing
// nothing, and reports each finding (finding.h) to `report` as it is
// found: in the order of the lines, except that a group the end of the list
// closed is found, and reported, only at the end. A line that does not fit
// in memory throws std::bad_alloc, as in a conversion.
ListCheck check_list(ByteSource& input, const std::function<void(const Finding&)>& report,
                     std::size_t block_size = TextInput::kBlockSize);

// Each cheat as the reader completes it, with its name and code list, valid
// until the next: what a conversion writes. False stops the reading there.
using CheatHandler = std::function<bool(std::string_view name, std::string_view codes)>;

// The same check, handing each cheat to `cheat` as well, so that a list is
// converted and checked in one pass (the web page does).
ListCheck check_list(ByteSource& input, const std::function<void(const Finding&)>& report,
                     const CheatHandler& cheat, std::size_t block_size = TextInput::kBlockSize);

#endif  // CHTCONV_PAT_LIST_CHECK_H_
