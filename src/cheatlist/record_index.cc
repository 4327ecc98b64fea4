#include "cheatlist/record_index.h"

#include <charconv>
#include <cstring>

RecordIndex::RecordIndex(std::int64_t value) {
  char text[20];
  std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
  first_ = digits_.size() - length;
  std::memcpy(digits_.data() + first_, text, length);
}
