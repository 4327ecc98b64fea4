#include "cheatlist/cheat_list_writer.h"

#include <cassert>

namespace {

constexpr std::string_view kAfterIndex = "]\r\nName=";

}  // namespace

CheatListWriter::CheatListWriter(TextOutput& out) : out_(out), head_("[0") {
  head_.append(kAfterIndex);
}

void CheatListWriter::write_record(std::string_view name, std::string_view codes) {
  assert(name.find('\n') == std::string_view::npos);
  assert(codes.find('\n') == std::string_view::npos);
  out_.write(head_);
  out_.write(name);
  out_.write("\r\n0=Off\r\n1=On,");
  out_.write(codes);
  out_.write("\r\n\r\n");
  count_up();
}

// The index's digits, from the last: 9s become 0s and the digit before
// them counts up; where all were 9s, a 1 goes in front of them. Most
// records change one digit.
void CheatListWriter::count_up() {
  const std::size_t end = head_.size() - kAfterIndex.size();
  for (std::size_t digit = end - 1; digit > 0; --digit) {
    if (head_[digit] != '9') {
      ++head_[digit];
      return;
    }
    head_[digit] = '0';
  }
  head_.insert(1, 1, '1');
}
