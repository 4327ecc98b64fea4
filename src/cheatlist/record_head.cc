#include "cheatlist/record_head.h"

#include <cassert>
#include <charconv>

RecordHead::RecordHead(std::uint64_t index) {
  char digits[kMaxDigits];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + kMaxDigits, index).ptr - digits);
  start_ = kLastDigit - length;
  bytes_[start_] = '[';
  std::memcpy(bytes_.data() + start_ + 1, digits, length);
  std::memcpy(bytes_.data() + kLastDigit + 1, kAfterIndex.data(), kAfterIndex.size());
}

void RecordHead::carry() {
  std::size_t i = kLastDigit;
  while (bytes_[i] == '9') bytes_[i--] = '0';
  if (i > start_) {
    ++bytes_[i];
    return;
  }
  // Every digit was 9: a new first digit takes the place of the '['. Twenty
  // 9s, which would leave it no room, are more than 64 bits hold.
  assert(start_ > 0);
  bytes_[start_] = '1';
  bytes_[--start_] = '[';
}
