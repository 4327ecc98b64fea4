#ifndef CHTCONV_CHEATLIST_RECORD_INDEX_H_
#define CHTCONV_CHEATLIST_RECORD_INDEX_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The number of a record in the cheat file: 0 for the first, one more for
// each record after it. Every record writes it in decimal, so it is kept
// as its digits and counts up in them, which costs a few instructions where
// formatting the number anew would cost dozens.
class RecordIndex {
 public:
  explicit RecordIndex(std::int64_t value = 0);

  std::string_view digits() const {
    return {digits_.data() + first_, digits_.size() - first_};
  }

  RecordIndex& operator++() {
    // Nine times in ten only the last digit changes.
    if (digits_.back() != '9') {
      ++digits_.back();
      return *this;
    }
    for (std::size_t i = digits_.size(); i-- > first_;) {
      if (digits_[i] != '9') {
        ++digits_[i];
        return *this;
      }
      digits_[i] = '0';  // and carry
    }
    digits_[--first_] = '1';
    return *this;
  }

 private:
  std::array<char, 20> digits_;  // right-aligned; holds any 64-bit count
  std::size_t first_;
};

#endif  // CHTCONV_CHEATLIST_RECORD_INDEX_H_
